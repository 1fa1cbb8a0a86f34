#pragma once

#include <libusb.h>

#include <array>
#include <cstdint>
#include <memory>

#include "device/Clock.h"
#include "usbchip/UsbChipInPipe.h"
#include "usbchip/UsbChipSpec.h"
#include "usbchip/UsbChipTarvel.h"

// One emulated FT2232C on the USB level, as FTDI's data sheet and application
// notes describe the chip: vendor 0403, product 6010, device release 5.00, one
// configuration with two vendor-specific interfaces (channel A: endpoints 0x81
// in, 0x02 out; channel B: 0x83 in, 0x04 out), 64-byte bulk endpoints, string
// descriptors 1 manufacturer, 2 product, 3 serial number. Channel A carries the
// simulated Tarvel behind its MPSSE; channel B has nothing attached.
//
// Every method answers as libusb would for the real chip: 0 or a byte count,
// or a negative LIBUSB_ERROR code. Once unplugged every call on the chip gives
// LIBUSB_ERROR_NO_DEVICE.
class UsbChip {
  public:
    static constexpr std::uint16_t kVendorId = 0x0403;
    static constexpr std::uint16_t kProductId = 0x6010;
    static constexpr int kChannels = 2;

    UsbChip(const UsbChipSpec& setup, Clock& clock, std::uint8_t address);

    bool present() const { return !unplugged_; }
    std::uint8_t busNumber() const { return 1; }
    std::uint8_t address() const { return address_; }
    const libusb_device_descriptor& deviceDescriptor() const { return device_; }
    // A copy of the configuration descriptor for libusb_get_config_descriptor;
    // FreeConfigDescriptor releases it.
    static libusb_config_descriptor* NewConfigDescriptor();
    static void FreeConfigDescriptor(libusb_config_descriptor* config);

    // Opening for access: refused without permission.
    int open() const;
    // Interfaces 0 (A) and 1 (B); one owner at a time.
    int claim(int interface, const void* owner);
    void release(int interface, const void* owner);
    // A string descriptor as ASCII with a 0 byte after it; returns its length.
    int stringDescriptor(std::uint8_t index, unsigned char* data, int length) const;
    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, unsigned char* data, std::uint16_t length);
    int bulk(unsigned char endpoint, unsigned char* data, int length, int* transferred,
             unsigned int timeoutMs);

  private:
    struct Channel {
        explicit Channel(Clock& clock) : in(clock) {}
        UsbChipInPipe in;
        std::uint8_t bitMode = 0;
        const void* owner = nullptr;
    };

    bool reached(int after) const { return after >= 0 && outTransfers_ >= after; }
    int vendorRequest(Channel& channel, std::uint8_t request, std::uint16_t value,
                      unsigned char* data, std::uint16_t length);
    int bulkOut(int channel, const unsigned char* data, int length, int* transferred);
    int bulkIn(int channel, unsigned char* data, int length, int* transferred,
               unsigned int timeoutMs);

    UsbChipSpec setup_;
    Clock& clock_;
    std::uint8_t address_;
    libusb_device_descriptor device_{};
    std::unique_ptr<UsbChipTarvel> tarvel_;
    std::array<Channel, kChannels> channels_;
    int outTransfers_ = 0;  // bulk-out transfers to channel A
    bool unplugged_ = false;
};
