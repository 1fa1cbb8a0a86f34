#pragma once

#include <optional>

#include "model/MemoryMap.h"
#include "work/WorkResult.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;

// The search for the first free ROM page of a memory.
class FreeRomSearch {
  public:
    // What a search found: the page, or none with the reason in `result`
    // (Failed with the warning's text when no page is free or the device
    // stopped answering, Stopped, Refused while other device work runs).
    struct Found {
        std::optional<int> page;
        WorkResult result;
        bool noneFree = false;  // every page was read and none is free
    };

    FreeRomSearch(DeviceLink& link, DeviceBusy& busy);

    // The next free page of memory as its own piece of device work.
    Found NextFreePage(UiPort& ui, MemoryType memory);
    // The search itself, inside the caller's session: reads the head of page
    // 0, 1, ... up to the memory's highest ROM number (63 SRAM, 254 FLASH)
    // and stops at the first free one. A head that does not arrive proves
    // nothing: the search ends there with one warning that the Tarvel did not
    // answer. No free page: the warning "No empty page found".
    Found SearchFreePage(UiPort& ui, MemoryType memory);

  private:
    DeviceLink& link_;
    DeviceBusy& busy_;
};
