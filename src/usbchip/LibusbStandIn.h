#pragma once

// What the stand-in's libusb calls share: the opaque structures libusb
// declares, and the scope every call runs in.

#include <libusb.h>

#include "usbchip/UsbChipBus.h"

struct libusb_context {
    int unused = 0;
};

struct libusb_device {
    UsbChip* chip;
    int references;
};

struct libusb_device_handle {
    libusb_device* device;
    unsigned claimed = 0;  // bit per interface
};

namespace standin {

// Lets the bus keep time across a libusb call (UsbChipBus::enter/leave).
class CallScope {
  public:
    CallScope() : bus_(UsbChipBus::Instance()) { bus_.enter(); }
    ~CallScope() { bus_.leave(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    UsbChipBus& bus() { return bus_; }

  private:
    UsbChipBus& bus_;
};

// Whether handle is one libusb_open returned and libusb_close has not ended.
bool LiveHandle(const libusb_device_handle* handle);
// Claims the interface of the endpoint for handle unless it holds it, as
// Linux's usbfs does on a program's first transfer: 0 or a LIBUSB_ERROR code.
int ClaimForTransfer(libusb_device_handle* handle, unsigned char endpoint);

}  // namespace standin
