#pragma once

#include "handler/FreeRomSearch.h"
#include "model/MemoryMap.h"

class DeviceBusy;
class RomHandler;
class UiPort;
struct DeviceConnection;

// The top bar's "Auto" check box: while it is on, the number field is locked
// and follows the first free page of the selected memory.
class AutoFind {
  public:
    AutoFind(FreeRomSearch& search, const DeviceBusy& busy, const DeviceConnection& connection,
             RomHandler& handler);

    // The top bar's search as its own piece of device work: on a find the
    // number field is set to the page, and its change rule sets the number
    // and the address. Otherwise the field keeps its text and
    // SelectedRomNumber is left one above the highest number (a following
    // tab change shows the limit).
    void FindFreeROM(UiPort& ui, MemoryType memory);

    // The check box changed (Checked already shows the new state). Nothing
    // happens while not connected. Checked: the number field and its up-down
    // control are disabled and the selected memory is searched, unless other
    // device work runs. Unchecked: the field is enabled again.
    void Toggled(UiPort& ui);
    // The same behaviour as a step of running device work (after an upload, a
    // memory change, applied preferences): searches inside its session.
    void StepInside(UiPort& ui);

    // The check box and whether EdtROMNum and UpDnNumber are enabled.
    bool Checked = false;
    bool NumberFieldEnabled = true;

  private:
    // Shows what a search found in the top bar.
    void show(const FreeRomSearch::Found& found, MemoryType memory);
    void apply(UiPort& ui, bool inside);

    FreeRomSearch& search_;
    const DeviceBusy& busy_;
    const DeviceConnection& connection_;
    RomHandler& handler_;
};
