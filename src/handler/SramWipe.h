#pragma once

#include <string>
#include <vector>

#include "work/WorkResult.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;

// Wiping SRAM pages: each page's head is overwritten with FFFFh, which makes
// the page empty and free, and read back.
class SramWipe {
  public:
    struct Page {
        int number = 0;    // SRAM ROM number
        std::string name;  // the ROM it holds, for the question; may be empty
    };

    SramWipe(DeviceLink& link, DeviceBusy& busy);

    // Asks "Wipe SRAM?" naming the ROMs that are lost (none asked for no
    // pages), then wipes under its own session: "DONE" only when every head
    // reads FFFFh back, otherwise a warning naming the pages that did not
    // take it. `wrote` tells whether anything was written to the device.
    WorkResult Wipe(UiPort& ui, const std::vector<Page>& pages, bool& wrote);

  private:
    DeviceLink& link_;
    DeviceBusy& busy_;
};
