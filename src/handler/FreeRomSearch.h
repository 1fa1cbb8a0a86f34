#pragma once

#include <optional>

#include "handler/WorkResult.h"
#include "model/MemoryMap.h"

class DeviceBusy;
class RomHandler;
class UiPort;
struct DeviceLink;

// The search for the first free ROM page of a memory and the top bar's "Auto"
// check box, which runs it and keeps the number field locked while it is on.
class FreeRomSearch {
  public:
    // What a search found: the page, or none with the reason in `result`
    // (Failed with the warning's text when no page is free or the device
    // stopped answering, Stopped, Refused while other device work runs).
    struct Found {
        std::optional<int> page;
        WorkResult result;
    };

    FreeRomSearch(DeviceLink& link, DeviceBusy& busy, RomHandler& handler);

    // The next free page of memory as its own piece of device work.
    Found NextFreePage(UiPort& ui, MemoryType memory);
    // The search itself, inside the caller's session: reads the head of page
    // 0, 1, ... up to the memory's highest ROM number (63 SRAM, 254 FLASH)
    // and stops at the first free one. A head that does not arrive proves
    // nothing: the search ends there with one warning that the Tarvel did not
    // answer. No free page: the warning "No empty page found".
    Found SearchFreePage(UiPort& ui, MemoryType memory);

    // The top bar's search: on a find the number field is set to the page,
    // and its change rule sets the number and the address. Otherwise the
    // field keeps its text and SelectedRomNumber is left one above the
    // highest number (a following tab change shows the limit).
    void FindFreeROM(UiPort& ui, MemoryType memory);

    // The user clicked "Auto" (Checked already shows the new state). Nothing
    // happens while not connected. Checked: the number field and its up-down
    // control are disabled and the selected memory is searched, unless another
    // device workflow runs. Unchecked: the field is enabled again.
    void ChkAutoClick(UiPort& ui);
    // The same behaviour as a step of a running workflow (after an upload, a
    // memory change, applied preferences): searches under the caller's hold.
    void AutoFindStep(UiPort& ui);

    // The check box and whether EdtROMNum and UpDnNumber are enabled.
    bool Checked = false;
    bool NumberFieldEnabled = true;

  private:
    // Whether the caller already holds the device.
    enum class Hold { Take, Held };
    void applyAuto(UiPort& ui, Hold hold);

    DeviceLink& link_;
    DeviceBusy& busy_;
    RomHandler& handler_;
};
