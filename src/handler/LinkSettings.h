#pragma once

struct DeviceLink;
struct Settings;

// Hands the communication settings to the parts of the device link that use
// them: USB time-out, block size, fast transfers, the two clock divisors and
// the three FLASH time-outs. The divisor reaches the device at the next set-up.
void ApplySettingsToLink(const Settings& settings, DeviceLink& link);
