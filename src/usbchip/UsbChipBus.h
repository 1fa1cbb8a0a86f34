#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "usbchip/UsbChip.h"
#include "usbchip/UsbHostController.h"
#include "usbchip/VirtualClock.h"

// The emulated chips of this process, attached to bus 1 at addresses 2, 3, ...
// in the order the environment names them, and the host controller they hang
// off. They live as long as the process, whatever libusb contexts come and
// go, so an unplugged chip stays unplugged.
//
// Time on the bus is virtual (VirtualClock): waits for the device take no
// real time. The time the program spends between libusb calls is real, so
// each call first lets the bus run for the real time that passed since the
// last one returned (enter/leave). With TARVEL_USBCHIP_CLOCK=FILE the
// process writes, when it ends, one line to FILE:
//   seconds S device D host H transfers T packets P status-only Q timeouts O
// S = D + H: the run's length on the real chip; D the part spent inside
// libusb calls (waiting for the device), H between them.
class UsbChipBus {
  public:
    // The chips of TARVEL_USBCHIP, read at the first call. A description that
    // does not parse is reported on stderr once and gives no chips.
    static UsbChipBus& Instance();

    explicit UsbChipBus(const std::vector<UsbChipSpec>& setups, std::string clockReport = {});
    ~UsbChipBus();

    std::vector<UsbChip*> presentChips();
    UsbHostController& host() { return *host_; }
    VirtualClock& clock() { return clock_; }
    // The part of the clock's time the program spent between libusb calls.
    double hostSeconds() const { return hostSeconds_; }

    // Around every libusb call of the program.
    void enter();
    void leave();

  private:
    VirtualClock clock_;
    std::vector<std::unique_ptr<UsbChip>> chips_;
    std::unique_ptr<UsbHostController> host_;
    std::string clockReport_;
    std::chrono::steady_clock::time_point left_;
    int depth_ = 0;  // calls in progress: a callback's own calls nest
    double hostSeconds_ = 0;
};
