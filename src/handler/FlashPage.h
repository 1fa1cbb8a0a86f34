#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/FlashSectorMap.h"
#include "device/FlashType.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;

// The "Erase FLASH" page without its widgets: the sector list lines, the
// selected line and the two labels, and the page's actions. Each sector line
// starts with the sector's first and last word address ("FE000-FFFFF  ...");
// the actions take those back out of the line's text, so a line carrying a
// check result still works. The window renders Lines, ItemIndex and the labels
// after every call (and between the steps of a long action, when it processes
// pending events).
class FlashPage {
  public:
    // A check result starts at this character index (the 50th character).
    static constexpr std::size_t kResultColumn = 49;

    FlashPage(DeviceLink& link, UiPort& ui, DeviceBusy& busy);

    // "ERASE SECTOR": after "Erase <line>?" is answered Yes, erases the
    // sector of the selected line.
    void BtnEraseSectorClick();
    // "ERASE ALL": after two Yes answers, erases the whole chip.
    void BtnEraseAllClick();
    // "Chk Sector Empty": resets the chip, then checks the selected sector.
    void BtnCheckEmptySectorClick();
    // "Chk All Empty": checks every sector, writing "CHECKING" and then the
    // result into its line from character 50 on, replacing an earlier one.
    void BtnCheckEmptyAllClick();
    // "Reset FLASH": the chip back to reading array data.
    void BtnResetFLASHClick();
    // "Read FLASH Type": FLASH type and SRAM size again, or the warning
    // "Tarv NOT CONNECTED" when the handle no longer answers.
    void BtnReadTypeClick();
    // The page became the active tab: refreshes type and size when connected.
    void PageActivated();

    // Reads the chip's device ID, then shows its sector map and type label.
    void ReadFlashType();
    // Probes the SRAM size and shows its label.
    void ReadSRAMType();
    // Shows a type read made elsewhere (at connection): the lines of its
    // sector map, replaced in place, and its label.
    void ShowFlashType(const FlashTypeReport& report);

    std::vector<std::string> Lines;  // LstFLASHErase
    int ItemIndex = -1;              // the selected line; -1 for none
    std::string TypeLabel = "Flash Type: Unknown";
    std::string SramLabel = "SRAM Size: Unknown";

  private:
    // The selected line, when there is one.
    const std::string* selectedLine() const;
    // Reads the range from FLASH in Blocksize chunks, up to its last word and
    // no further; the address of the first word other than FFFFh, or empty
    // when the sector reads erased.
    std::optional<std::uint32_t> checkSector(const SectorRange& range);
    // The erase's closing status, and the error box after a time-out.
    void reportErase(const std::string& operation);
    static std::string resultText(const std::optional<std::uint32_t>& notErasedAt);

    DeviceLink& link_;
    UiPort& ui_;
    DeviceBusy& busy_;
};
