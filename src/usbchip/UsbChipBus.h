#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "usbchip/UsbChip.h"

// The emulated chips of this process, attached to bus 1 at addresses 2, 3, ...
// in the order the environment names them. They live as long as the process,
// whatever libusb contexts come and go, so an unplugged chip stays unplugged
// and memories written through one context are read through the next; each
// chip's image file is written when the process ends.
class UsbChipBus {
  public:
    // The chips of TARVEL_USBCHIP, read at the first call. A description that
    // does not parse is reported on stderr once and gives no chips.
    static UsbChipBus& Instance();

    explicit UsbChipBus(const std::vector<UsbChipSpec>& setups);

    std::vector<UsbChip*> presentChips();

  private:
    SteadyClock clock_;
    std::vector<std::unique_ptr<UsbChip>> chips_;
};
