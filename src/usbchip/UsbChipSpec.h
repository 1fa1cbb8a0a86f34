#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/SimFlashTimes.h"

// One emulated FT2232C as the environment describes it.
struct UsbChipSpec {
    std::string product = "Tarvel";  // USB product string
    std::string serial;              // USB serial string
    // The Tarvel's memories live in this simulator image file (loaded when
    // it exists, written back when the process ends); empty: only in memory.
    std::string image;
    // How long the FLASH takes to program and erase; null: the simulator's
    // short times, which keep tests quick.
    const SimFlashTimes* flashTimes = nullptr;
    // Faults. Counts are bulk-out transfers to channel A since the process
    // started; -1 is never.
    bool noAccess = false;  // opening is refused as without permission
    int unplugAfter = -1;   // then the chip is gone
    int stallAfter = -1;    // then both of channel A's endpoints are halted
    int timeoutAfter = -1;  // then channel A's bulk-in transfers time out
};

// The variable that describes the emulated chips.
inline constexpr const char* kUsbChipVariable = "TARVEL_USBCHIP";

// Reads the chips of TEXT: chips separated by ';', each a comma-separated list
// of items:
//   serial=SN  product=TEXT  image=FILE  no-access
//   flash-times=typical  flash-times=worst   (the FLASH's data sheet times)
//   unplug-after:N  stall-after:N  timeout-after:N
// A chip without a serial number gets TV000001, TV000002, ... by its place.
// Returns an empty string, or what is wrong (then chips is unspecified).
std::string ParseUsbChipSpecs(std::string_view text, std::vector<UsbChipSpec>& chips);
