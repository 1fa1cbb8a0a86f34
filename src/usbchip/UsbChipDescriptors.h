#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

// The FT2232C's USB descriptors (FT2232C data sheet, "USB descriptors"):
// vendor 0403, product 6010, device release 5.00 (what tells an FT2232C from
// its relatives), one bus-powered configuration of 90 mA with two
// vendor-specific interfaces, each with a 64-byte bulk IN and OUT endpoint
// (channel A: 0x81 in, 0x02 out; channel B: 0x83 in, 0x04 out); strings
// 1 manufacturer, 2 product, 3 serial number, in US English (0409).
namespace usbchip {

inline constexpr std::uint16_t kVendorId = 0x0403;
inline constexpr std::uint16_t kProductId = 0x6010;
inline constexpr std::uint16_t kRelease = 0x0500;
inline constexpr std::uint8_t kMaxPower = 45;  // 2 mA units
inline constexpr int kInterfaces = 2;
inline constexpr std::uint16_t kLanguage = 0x0409;

libusb_device_descriptor DeviceDescriptor();
// The descriptors as the device sends them for GET_DESCRIPTOR.
std::vector<std::uint8_t> DeviceDescriptorBytes();
std::vector<std::uint8_t> ConfigDescriptorBytes();
// A string descriptor: length, type 3, UTF-16LE text; index 0 lists the
// languages.
std::vector<std::uint8_t> StringDescriptorBytes(const std::string& text);
std::vector<std::uint8_t> LanguageDescriptorBytes();

// A parsed copy for libusb_get_config_descriptor; FreeConfigDescriptor
// releases it.
libusb_config_descriptor* NewConfigDescriptor();
void FreeConfigDescriptor(libusb_config_descriptor* config);

// Channel of an endpoint address (0 or 1), or -1 for none of the chip's.
int ChannelOfEndpoint(unsigned char endpoint);

}  // namespace usbchip
