#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "handler/ContentsList.h"
#include "model/MemoryMap.h"

// What a page of the device holds, as far as the contents listing tells.
enum class MapCellKind : std::uint8_t {
    Free,           // no ROM and a free head
    McodeRom,       // an MCODE ROM (its first function named here, or no name found)
    UserCode,       // a ROM whose first function is a user-code program
    NameElsewhere,  // an MCODE ROM whose first function lies in another page
    Unknown,        // random contents: neither free nor a ROM
    RegisterSets,   // the settings register area at the top of the memory
};

// How each kind is shown: one character on a terminal, a legend text, a
// key for --json, and the label its cells carry (for a ROM with XROM 12).
// MapKinds() lists them in legend order.
struct MapKindInfo {
    MapCellKind kind;
    char symbol;
    const char* legend;
    const char* key;
    const char* sampleLabel;
};
std::span<const MapKindInfo> MapKinds();
const MapKindInfo& MapKindOf(MapCellKind kind);

// One page of the map. The settings register area of a memory is the cell
// of page 255, which carries it.
struct MapCell {
    RomLocation location{MemoryType::Flash, 0};
    MapCellKind kind = MapCellKind::Free;
    // Short text that names the kind on the cell itself: the XROM number of a
    // ROM ("12", "12>" when the name lies in another page), "USR" for user
    // code, "?" for random contents, "SR" for the register area; empty when free.
    std::string label;
    // The listing's texts of a ROM page (Windows-1252); empty otherwise.
    std::string xrom;
    std::string name;
    std::string revision;
    std::string functions;
    // The FLASH erase sector holding the page; none in SRAM or for an
    // unknown chip.
    std::optional<std::size_t> sector;

    bool HoldsRom() const {
        return kind == MapCellKind::McodeRom || kind == MapCellKind::UserCode ||
               kind == MapCellKind::NameElsewhere;
    }
};

// A FLASH erase sector as the map groups its pages. It counts as empty when
// every page in it is free and it does not carry the settings registers,
// whose contents the listing does not read.
struct MapSector {
    std::size_t number;
    int firstPage;
    int lastPage;  // 255 for the sector carrying the settings registers
    bool empty;
};

// The map of every page of the device, made from a contents listing without
// further device traffic: FLASH pages 0..254 grouped by erase sector, its
// register area, SRAM pages 0..63 and its register area, in that order.
class DeviceMap {
  public:
    static constexpr int kFlashPages = MaxFlashRom + 1;
    static constexpr int kSramPages = MaxSramRom + 1;
    // Page number of the cells standing for the register areas.
    static constexpr int kRegisterPage = 255;

    static constexpr const char* kNotListedText = "No listing yet: press ListTarv";

    // The map before the first listing: every page unknown, no sectors.
    DeviceMap();
    // The map of a listing; `flashType` (DeviceConnection's) picks the sector
    // layout. A stale list shows every page as unknown until the next listing.
    DeviceMap(const ContentsList& list, std::uint8_t flashType);

    const std::vector<MapCell>& Cells() const { return cells_; }
    const std::vector<MapSector>& Sectors() const { return sectors_; }
    // Index into Cells() of the cell at `location`; none when the map has none.
    std::optional<std::size_t> CellIndex(RomLocation location) const;
    const MapCell* CellAt(RomLocation location) const;

    // Free pages among the ROM pages of a memory (register areas not counted).
    int FreePages(MemoryType memory) const;
    // False before the first listing and for a stale list: the cells then
    // tell nothing.
    bool Current() const { return note_ == nullptr; }

    // One line for the window and the terminal (Windows-1252), such as
    // "FLASH: 212 of 255 pages free, sectors 3–9 empty; SRAM: 60 of 64 free".
    // Without a sector layout the sectors are left out; a map that is not
    // current says why instead.
    std::string Summary() const;

  private:
    DeviceMap(const ContentsList& list, std::uint8_t flashType, const char* note);
    void addMemory(const ContentsList& list, MemoryType memory, int pages);

    std::vector<MapCell> cells_;
    std::vector<MapSector> sectors_;
    const char* note_;  // why the map is not current; null when it is
};
