#include "device/ConnectionStatus.h"

const std::array<StatusPanel, kStatusPanelCount> kStatusPanels = {{
    {"Tarvel NOT CONNECTED", 145},
    {"Serial Number", 120},
    {"Firmware Version", 200},
    {"FLASH Type", 150},
    {"SRAM Size", 150},
}};

const char* const kStatusBarHint = "Statusbar shows connection status and Tarvel characteristics";

namespace {

constexpr std::array<const char*, kStatusPanelCount> kNotConnected = {
    "Tarvel DISCONNECTED", "S/N: unknown",      "FIRMWARE unknown",
    "FLASH TYPE unknown",  "SRAM SIZE unknown",
};

}  // namespace

std::array<std::string, kStatusPanelCount> ConnectionStatusTexts(const DeviceConnection& c) {
    if (!c.Connected) {
        return {kNotConnected[0], kNotConnected[1], kNotConnected[2], kNotConnected[3],
                kNotConnected[4]};
    }
    // Any FLASH type but top boot, unknown included, shows as bottom boot, and
    // any SRAM size but single as double: the device answered the connect.
    return {
        "Tarvel CONNECTED",
        "S/N: " + c.SerialNumber,
        // No firmware text yet (the CPLD read has not run or gave nothing).
        c.FirmwareId.empty() ? kNotConnected[2] : c.FirmwareId,
        c.FlashType == DeviceConnection::kFlashTopBoot ? "TOP BOOT FLASH" : "BOTTOM BOOT FLASH",
        c.SramSize == DeviceConnection::kSramSingle ? "512K Words SRAM " : "1024K Words SRAM",
    };
}
