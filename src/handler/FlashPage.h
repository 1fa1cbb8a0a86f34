#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/FlashSectorMap.h"
#include "device/FlashType.h"
#include "work/WorkResult.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;

// The "Erase FLASH" page without its widgets: the sector list lines, the
// selected line and the two labels, and the page's actions. Line i shows
// sector i of the chip's sector map; the click handlers run the actions with
// the selected sector's range. The window renders Lines, ItemIndex and the
// labels after every call (and between the steps of a long action, when it
// processes pending events).
class FlashPage {
  public:
    // A check result starts at this character index (the 50th character).
    static constexpr std::size_t kResultColumn = 49;

    FlashPage(DeviceLink& link, DeviceBusy& busy);

    // Erases the sector that holds range.first after "Erase <caption>?" is
    // answered Yes (the question starts on No).
    WorkResult EraseSector(UiPort& ui, const SectorRange& range, const std::string& caption);
    // Erases the whole chip after two Yes answers (both questions start on No).
    WorkResult EraseAll(UiPort& ui);
    // Resets the chip, then reads the range; Done with "SECTOR ERASED" or
    // Failed with "NOT ERASED @ $xxxxx".
    WorkResult CheckSector(UiPort& ui, const SectorRange& range);
    // Checks every sector, writing "CHECKING" and then the result into its
    // line from character 50 on, replacing an earlier one. Done when every
    // sector reads erased.
    WorkResult CheckAll(UiPort& ui);

    // "ERASE SECTOR" with the selected line.
    WorkResult EraseSelectedSector(UiPort& ui);
    // "Chk Sector Empty" with the selected line.
    WorkResult CheckSelectedSector(UiPort& ui);
    // "Reset FLASH": the chip back to reading array data.
    WorkResult ResetFlash(UiPort& ui);
    // "Read FLASH Type": FLASH type and SRAM size again, or the warning
    // "Tarv NOT CONNECTED" when the handle no longer answers.
    WorkResult ReadTypes(UiPort& ui);
    // The page became the active tab: refreshes type and size when connected.
    void PageActivated(UiPort& ui);

    // Reads the chip's device ID, then shows its sector map and type label;
    // inside the caller's session.
    void ReadFlashType();
    // Probes the SRAM size and shows its label; inside the caller's session.
    void ReadSRAMType();
    // Shows a type read made elsewhere (at connection): the lines of its
    // sector map, replaced in place, and its label.
    void ShowFlashType(const FlashTypeReport& report);

    // The sector map of the chip shown; empty while the chip is unknown.
    std::span<const FlashSector> Sectors() const { return sectors_; }

    // What the last Check All found in one sector.
    struct SectorResult {
        enum class State { Erased, NotErased, NoAnswer };
        State state;
        std::uint32_t address;  // the first word other than FFFFh, or that got no reply
    };
    // The last Check All's findings, one per sector of Sectors(); none for a
    // sector it did not reach or did not finish.
    const std::vector<std::optional<SectorResult>>& Results() const { return results_; }

    std::vector<std::string> Lines;  // LstFLASHErase
    int ItemIndex = -1;              // the selected line; -1 for none
    std::string TypeLabel = "Flash Type: Unknown";
    std::string SramLabel = "SRAM Size: Unknown";

  private:
    // The selected line, when there is one.
    const std::string* selectedLine() const;
    // The range of the sector the selected line shows, when it shows one.
    std::optional<SectorRange> selectedSector() const;
    // What reading a sector found: the first word other than FFFFh, or the
    // first word of the chunk that got no reply (nothing is concluded about
    // it or the words after it); neither when the sector reads erased or the
    // check was cut short.
    struct SectorCheck {
        std::optional<std::uint32_t> notErasedAt;
        std::optional<std::uint32_t> silentAt;
    };
    // Reads the range from FLASH in Blocksize chunks, up to its last word and
    // no further.
    SectorCheck checkSector(UiPort& ui, const SectorRange& range);
    // The erase's closing status, and the error box after a time-out.
    WorkResult reportErase(UiPort& ui, const std::string& operation);
    static std::string resultText(const std::optional<std::uint32_t>& notErasedAt);

    DeviceLink& link_;
    DeviceBusy& busy_;
    std::span<const FlashSector> sectors_;  // the shown chip's map; empty when unknown
    std::vector<std::optional<SectorResult>> results_;
};
