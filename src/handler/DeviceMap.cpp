/*
 * Turns a contents listing into one flat vector of cells: the FLASH pages, their register cell,
 * the SRAM pages, their register cell. The constructor fills the cells, then walks the chip's
 * sector layout to tag FLASH cells with their sector and find the empty sectors. CellIndex
 * computes positions from that order instead of searching, so it has to agree with addMemory. The
 * counts and the summary text are derived from the finished cells.
 */
#include "handler/DeviceMap.h"

#include <algorithm>
#include <array>
#include <span>

#include "device/FlashSectorMap.h"
#include "handler/ContentsName.h"
#include "model/TextHelpers.h"

namespace {

// MapKindOf dereferences its search result unchecked, so every MapCellKind needs an entry here.
constexpr std::array<MapKindInfo, 6> kKinds = {{
    {MapCellKind::McodeRom, 'M', "MCODE ROM", "mcode", "12"},
    {MapCellKind::NameElsewhere, '>', "MCODE ROM, first function in another page", "name_elsewhere",
     "12>"},
    {MapCellKind::UserCode, 'U', "user-code ROM", "user_code", "USR"},
    {MapCellKind::Free, '.', "free", "free", ""},
    {MapCellKind::Unknown, '?', "random contents", "unknown", "?"},
    {MapCellKind::RegisterSets, 'S', "settings registers", "register_sets", "SR"},
}};

// The en dash of Windows-1252, between the ends of a run of sectors.
constexpr const char* kEnDash = "\x96";
constexpr const char* kUserCodeMark = "(User Code)";

// The kind is read back from the name text: the other-page marker must match whole, the user-code
// mark only at the end, and any other name counts as MCODE.
MapCellKind KindOfRow(const ContentsRow& row) {
    const std::string& name = row.Text(ContentsRow::Name);
    if (name == kNameInOtherPage) return MapCellKind::NameElsewhere;
    if (name.ends_with(kUserCodeMark)) return MapCellKind::UserCode;
    return MapCellKind::McodeRom;
}

// The XROM cell without its leading zeros.
std::string XromLabel(const std::string& xrom) {
    // "07" gives "7"; "00" and an empty cell both give "0".
    const std::size_t digit = xrom.find_first_not_of('0');
    return digit == std::string::npos ? "0" : xrom.substr(digit);
}

std::string LabelOf(MapCellKind kind, const std::string& xrom) {
    if (kind == MapCellKind::McodeRom) return XromLabel(xrom);
    if (kind == MapCellKind::NameElsewhere) return XromLabel(xrom) + ">";
    // For the remaining kinds the sample label does not depend on an XROM number, so it serves as
    // the real label.
    return MapKindOf(kind).sampleLabel;
}

// "sectors 3–9, 12 empty", "sector 3 empty" or "no sector empty".
std::string EmptySectorsText(const std::vector<MapSector>& sectors) {
    std::vector<std::size_t> empty;
    for (const MapSector& sector : sectors) {
        if (sector.empty) empty.push_back(sector.number);
    }
    if (empty.empty()) return "no sector empty";
    std::string runs;
    for (std::size_t i = 0; i < empty.size();) {
        // Each turn takes one run of consecutive numbers: 3, 4, 5, 9 gives "3–5, 9", with last
        // stopping at index 2 and i resuming at 3.
        std::size_t last = i;
        while (last + 1 < empty.size() && empty[last + 1] == empty[last] + 1) ++last;
        if (!runs.empty()) runs += ", ";
        runs += DecStr(static_cast<long>(empty[i]));
        if (last > i) runs += kEnDash + DecStr(static_cast<long>(empty[last]));
        i = last + 1;
    }
    // Singular or plural goes by the number of sectors, not of runs: "3–5" is one run but takes
    // "sectors".
    return (empty.size() == 1 ? "sector " : "sectors ") + runs + " empty";
}

}  // namespace

std::span<const MapKindInfo> MapKinds() {
    return kKinds;
}

const MapKindInfo& MapKindOf(MapCellKind kind) {
    return *std::find_if(kKinds.begin(), kKinds.end(),
                         [kind](const MapKindInfo& info) { return info.kind == kind; });
}

// The note makes Current() false, which turns the pages missing from the empty list into Unknown
// instead of Free.
DeviceMap::DeviceMap() : DeviceMap(ContentsList{}, 0, kNotListedText) {}

DeviceMap::DeviceMap(const ContentsList& list, std::uint8_t flashType)
    : DeviceMap(list, flashType, list.Stale() ? ContentsList::kStaleText : nullptr) {}

DeviceMap::DeviceMap(const ContentsList& list, std::uint8_t flashType, const char* note)
    : note_(note) {
    // FLASH has to be added first, because CellIndex places the SRAM cells behind it.
    addMemory(list, MemoryType::Flash, kFlashPages);
    addMemory(list, MemoryType::Sram, kSramPages);

    const std::span<const FlashSector> layout = FlashSectors(flashType);
    for (std::size_t number = 0; number < layout.size(); ++number) {
        const FlashSector& sector = layout[number];
        // Word addresses become page numbers by dividing by RomWords; a sector reaching into page
        // 255 thereby includes the register cell.
        MapSector group{number, static_cast<int>(sector.start / RomWords),
                        static_cast<int>(sector.last() / RomWords), Current()};
        for (int page = group.firstPage; page <= group.lastPage; ++page) {
            MapCell& cell = cells_[*CellIndex({MemoryType::Flash, page})];
            cell.sector = number;
            // The register cell's kind is RegisterSets, so the sector carrying it does not count
            // as empty; a single Unknown page has the same effect.
            if (cell.kind != MapCellKind::Free) group.empty = false;
        }
        sectors_.push_back(group);
    }
}

void DeviceMap::addMemory(const ContentsList& list, MemoryType memory, int pages) {
    const auto unknown = [&list](RomLocation location) {
        const auto& pages = list.UnknownPages();
        return std::find(pages.begin(), pages.end(), location) != pages.end();
    };
    for (int page = 0; page < pages; ++page) {
        MapCell cell;
        cell.location = {memory, page};
        if (const auto row = list.FindRow(cell.location)) {
            const ContentsRow& listed = list.Row(*row);
            cell.kind = KindOfRow(listed);
            cell.xrom = listed.Text(ContentsRow::Xrom);
            cell.name = listed.Text(ContentsRow::Name);
            cell.revision = listed.Text(ContentsRow::Revision);
            cell.functions = listed.Text(ContentsRow::Functions);
        } else if (!Current() || unknown(cell.location)) {
            cell.kind = MapCellKind::Unknown;
        }
        cell.label = LabelOf(cell.kind, cell.xrom);
        cells_.push_back(std::move(cell));
    }
    MapCell registers;
    registers.location = {memory, kRegisterPage};
    registers.kind = MapCellKind::RegisterSets;
    registers.label = LabelOf(registers.kind, {});
    cells_.push_back(std::move(registers));
}

std::optional<std::size_t> DeviceMap::CellIndex(RomLocation location) const {
    // SRAM starts behind 255 FLASH pages and one register cell: SRAM page 3 is at 256 + 3 = 259,
    // the SRAM register cell at 256 + 64 = 320.
    const int first = location.memory == MemoryType::Flash ? 0 : kFlashPages + 1;
    const int pages = location.memory == MemoryType::Flash ? kFlashPages : kSramPages;
    // Tested before the range check, which would reject 255 for both memories.
    if (location.number == kRegisterPage) return static_cast<std::size_t>(first + pages);
    if (location.number < 0 || location.number >= pages) return std::nullopt;
    return static_cast<std::size_t>(first + location.number);
}

const MapCell* DeviceMap::CellAt(RomLocation location) const {
    const auto index = CellIndex(location);
    return index ? &cells_[*index] : nullptr;
}

int DeviceMap::FreePages(MemoryType memory) const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [memory](const MapCell& c) {
        return c.location.memory == memory && c.kind == MapCellKind::Free;
    }));
}

std::string DeviceMap::Summary() const {
    // Current() is false only when a note is set, so note_ is not null here.
    if (!Current()) return note_;
    std::string flash = "FLASH: " + DecStr(FreePages(MemoryType::Flash)) + " of " +
                        DecStr(kFlashPages) + " pages free";
    if (!sectors_.empty()) flash += ", " + EmptySectorsText(sectors_);
    return flash + "; SRAM: " + DecStr(FreePages(MemoryType::Sram)) + " of " + DecStr(kSramPages) +
           " free";
}
