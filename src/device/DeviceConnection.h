#pragma once

#include <cstdint>
#include <string>

// What is known about the attached device. Whether the driver handle is open
// (UsbOpen) is the transport's own state; Connected is the application's view
// and is set only when the person connects or disconnects.
struct DeviceConnection {
    // FlashType values.
    static constexpr std::uint8_t kFlashUnknown = 0;
    static constexpr std::uint8_t kFlashTopBoot = 1;     // device ID 22C4h
    static constexpr std::uint8_t kFlashBottomBoot = 2;  // device ID 2249h
    // SramSize values.
    static constexpr std::uint8_t kSramUnknown = 0;
    static constexpr std::uint8_t kSramSingle = 1;  // 512K words, 80000h mirrors 0
    static constexpr std::uint8_t kSramDouble = 2;  // 1024K words

    bool Connected = false;
    std::string Description;   // USB description, at most 49 characters
    std::string SerialNumber;  // USB serial number of the same device
    std::string FirmwareId;    // CPLD firmware version text
    std::uint8_t FlashType = kFlashUnknown;
    std::uint8_t SramSize = kSramUnknown;
};
