#pragma once

#include "model/MemoryMap.h"

class DeviceBusy;
class DeviceProtocol;
class RomHandler;
class UiPort;
struct DeviceConnection;

// The search for the first free ROM page of a memory and the top bar's "Auto"
// check box, which runs it and keeps the number field locked while it is on.
class FreeRomSearch {
  public:
    FreeRomSearch(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy,
                  const DeviceConnection& connection, RomHandler& handler);

    // Reads the head of page 0, 1, ... up to the memory's highest ROM number
    // (63 SRAM, 254 FLASH) and stops at the first free one: the number field
    // is set to it, and its change rule sets the number and the address. When
    // no page is free a warning says so, the field keeps its text and
    // SelectedRomNumber is left one above the highest number.
    // A step of a workflow: it runs under its caller's busy hold.
    void FindFreeROM(MemoryType memory);

    // The user clicked "Auto" (Checked already shows the new state). Nothing
    // happens while not connected. Checked: the number field and its up-down
    // control are disabled and the selected memory is searched, unless another
    // device workflow runs. Unchecked: the field is enabled again.
    void ChkAutoClick();
    // The same behaviour as a step of a running workflow (after an upload, a
    // memory change, applied preferences): searches under the caller's hold.
    void AutoFindStep();

    // The check box and whether EdtROMNum and UpDnNumber are enabled.
    bool Checked = false;
    bool NumberFieldEnabled = true;

  private:
    // Whether the caller already holds the device.
    enum class Hold { Take, Held };
    void applyAuto(Hold hold);

    DeviceProtocol& protocol_;
    UiPort& ui_;
    DeviceBusy& busy_;
    const DeviceConnection& connection_;
    RomHandler& handler_;
};
