#pragma once

#include <cstdint>

#include "handler/WorkResult.h"

class UiPort;
struct DeviceLink;

// How a page scan ends when a page head does not arrive: a lost link has been
// reported already; a device that stopped answering gets one warning naming
// the address, and the scan goes no further (every later page would wait for
// its own time-out). A stop request that cut the wait short ends the scan as
// stopped, without a message.
WorkResult ScanSilence(DeviceLink& link, UiPort& ui, std::uint32_t address);
