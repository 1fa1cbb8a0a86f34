#pragma once

#include <istream>
#include <optional>
#include <string>

#include "cli/OptionSpec.h"

// The options given before a device command, which pick the device, and the
// facts about the terminal the command runs on.
struct DeviceOptions {
    // Unset: the real Tarvel over USB. Set: the simulated Tarvel whose
    // memories live in this image file.
    std::optional<std::string> simulateImage;
    // --sim-fault's FAULTS for the simulated Tarvel; empty for none.
    std::string simFaults;
    // --slow: the plain transfers, without the fast ones' pipelining and
    // read-ahead.
    bool slow = false;
    // --serial=SN: the Tarvel to use when several are attached.
    std::string serial;
    // -v or --trace=FILE: every driver call goes to this traffic log file
    // (-v: kDefaultTraceFile in the current folder). Unset: no log.
    std::optional<std::string> trace;
    // -q: no progress bar and no report lines.
    bool quiet = false;

    // Questions are asked on the terminal only when stdin is one; progress
    // bars are drawn only when stderr is one.
    bool stdinIsTerminal = false;
    bool stderrIsTerminal = false;
    std::istream* in = nullptr;  // where answers are read; null: none
};

inline constexpr const char* kDefaultTraceFile = "tarvel-traffic.log";

// Takes one of the device options (DeviceOptionSpecs) with its value into
// options. Returns what is wrong with it (a bad fault list, an empty serial
// number or file name); empty when it is fine.
std::string SetDeviceOption(const OptionSpec& rule, const std::optional<std::string>& value,
                            DeviceOptions& options);
