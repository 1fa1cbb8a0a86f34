/*
 * Turns a DeviceConnection into the texts of the status bar. The panel table, the not-connected
 * texts and the returned array share one order: connection, serial number, firmware, FLASH, SRAM.
 * A change to one of them must be made in all three.
 */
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

// Also supplies the text for a single unknown value while connected, picked by position: 2 for
// firmware, 3 for FLASH, 4 for SRAM.
constexpr std::array<const char*, kStatusPanelCount> kNotConnected = {
    "Tarvel DISCONNECTED", "S/N: unknown",      "FIRMWARE unknown",
    "FLASH TYPE unknown",  "SRAM SIZE unknown",
};

}  // namespace

std::array<std::string, kStatusPanelCount> ConnectionStatusTexts(const DeviceConnection& c) {
    // Connected alone decides here, so values left from an earlier connection are not shown.
    if (!c.Connected) {
        return {kNotConnected[0], kNotConnected[1], kNotConnected[2], kNotConnected[3],
                kNotConnected[4]};
    }
    // What the identification did not establish shows as unknown.
    const auto flashText = [&]() -> std::string {
        // Any value other than the two boot types, including one added later, shows as unknown.
        switch (c.FlashType) {
            case DeviceConnection::kFlashTopBoot:
                return "TOP BOOT FLASH";
            case DeviceConnection::kFlashBottomBoot:
                return "BOTTOM BOOT FLASH";
            default:
                return kNotConnected[3];
        }
    };
    const auto sramText = [&]() -> std::string {
        switch (c.SramSize) {
            case DeviceConnection::kSramSingle:
                // The trailing space makes this text as long as the 1024K one, 16 characters.
                return "512K Words SRAM ";
            case DeviceConnection::kSramDouble:
                return "1024K Words SRAM";
            default:
                return kNotConnected[4];
        }
    };
    return {
        "Tarvel CONNECTED",
        "S/N: " + c.SerialNumber,
        // No firmware text yet (the CPLD read has not run or gave nothing).
        c.FirmwareId.empty() ? kNotConnected[2] : c.FirmwareId,
        flashText(),
        sramText(),
    };
}
