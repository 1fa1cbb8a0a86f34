#pragma once

#include <array>
#include <string>

#include "device/DeviceConnection.h"

// The five panels of the main window's status bar: connection, serial number,
// firmware version, FLASH type, SRAM size. All centred.
inline constexpr int kStatusPanelCount = 5;

struct StatusPanel {
    const char* designText;  // shown before the first connection attempt
    int width;               // pixels
};

extern const std::array<StatusPanel, kStatusPanelCount> kStatusPanels;
extern const char* const kStatusBarHint;

// The panel texts for the connection state: the connected texts while
// Connected is set, the not-connected texts otherwise.
std::array<std::string, kStatusPanelCount> ConnectionStatusTexts(const DeviceConnection& c);
