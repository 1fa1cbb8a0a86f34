#pragma once

#include <cstdint>
#include <string>

// The FLASH chip's device ID decides its sector map.
inline constexpr std::uint16_t kTopBootDeviceId = 0x22C4;
inline constexpr std::uint16_t kBottomBootDeviceId = 0x2249;

// DeviceConnection::kFlashTopBoot, kFlashBottomBoot, or kFlashUnknown for
// any other ID (0 when the read timed out).
std::uint8_t FlashTypeOfId(std::uint16_t deviceId);

// The outcome of a FLASH type read, as the FLASH page shows it.
struct FlashTypeReport {
    std::uint16_t deviceId = 0;
    std::uint8_t flashType = 0;
    std::string typeName;  // "Top Boot Block", "Bottom Boot Block", "Error in Device Type"
    std::string label;     // "Type: " + 4 hex digits of the ID + " " + typeName
};

FlashTypeReport MakeFlashTypeReport(std::uint16_t deviceId);
