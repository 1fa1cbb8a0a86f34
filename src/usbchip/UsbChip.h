#pragma once

#include <libusb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "device/Clock.h"
#include "usbchip/UsbChipChannel.h"
#include "usbchip/UsbChipEeprom.h"
#include "usbchip/UsbChipSpec.h"
#include "usbchip/UsbChipTarvel.h"

// One emulated FT2232C on the USB level (descriptors in UsbChipDescriptors.h,
// buffers and timing in UsbChipChannel.h). Channel A carries the simulated
// Tarvel behind its MPSSE; channel B has nothing attached.
//
// Every method answers as libusb would for the real chip: 0 or a byte count,
// or a negative LIBUSB_ERROR code. Once unplugged every call on the chip gives
// LIBUSB_ERROR_NO_DEVICE.
class UsbChip {
  public:
    static constexpr int kChannels = 2;

    UsbChip(const UsbChipSpec& setup, std::uint8_t address);

    bool present() const { return !unplugged_; }
    std::uint8_t busNumber() const { return 1; }
    std::uint8_t address() const { return address_; }
    // The root hub's port the chip is plugged into.
    std::uint8_t port() const { return static_cast<std::uint8_t>(address_ - 1); }
    const libusb_device_descriptor& deviceDescriptor() const { return device_; }

    // Opening for access: refused without permission, and when the image
    // that holds the Tarvel's memories cannot be read (the reason goes to
    // standard error).
    int open();
    // Interfaces 0 (A) and 1 (B); one owner at a time. Channel A is one
    // owner's across programs too: while another program holds its image,
    // claiming it gives LIBUSB_ERROR_BUSY.
    int claim(int interface, const void* owner);
    int release(int interface, const void* owner);
    // A USB reset of the port: both channels as after power-up.
    int busReset();

    // A string descriptor as ASCII with a 0 byte after it; returns its length.
    int stringDescriptor(std::uint8_t index, unsigned char* data, int length) const;
    // Standard requests to the device and its endpoints, and FTDI's vendor
    // requests; anything else stalls (LIBUSB_ERROR_PIPE).
    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, unsigned char* data, std::uint16_t length);

    // --- The bulk endpoints, as the host controller meets them.
    // A bulk-out transfer to the channel begins (the faults count these).
    int startOut(int channel);
    bool halted(int channel) const;
    std::size_t outRoom(int channel) const;
    void out(int channel, std::span<const std::uint8_t> bytes);
    // The packet the channel sends to an IN token at now; nothing is a NAK.
    std::optional<std::vector<std::uint8_t>> in(int channel, Clock::TimePoint now);
    // The MPSSEs work from `from` until `until`; whether anything moved.
    bool run(Clock::TimePoint from, Clock::TimePoint until);
    // When the chip next does something by itself: an MPSSE goes on, or (for
    // channels the host is reading) a latency timer runs out.
    std::optional<Clock::TimePoint> nextEvent(const std::array<bool, kChannels>& reading) const;

  private:
    bool reached(int after) const { return after >= 0 && outTransfers_ >= after; }
    int standardRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                        std::uint16_t index, unsigned char* data, std::uint16_t length);
    int vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                      unsigned char* data, std::uint16_t length);
    const std::string* stringText(std::uint8_t index) const;

    UsbChipSpec setup_;
    std::uint8_t address_;
    libusb_device_descriptor device_;
    UsbChipEeprom eeprom_;
    std::unique_ptr<UsbChipTarvel> tarvel_;
    std::array<UsbChipChannel, kChannels> channels_;
    std::array<const void*, kChannels> owners_{};
    int outTransfers_ = 0;  // bulk-out transfers to channel A
    bool unplugged_ = false;
    bool imageProblemShown_ = false;
};
