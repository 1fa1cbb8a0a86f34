#include "cli/DeviceOptions.h"

#include <string_view>

#include "sim/DemoImage.h"
#include "sim/SimConfig.h"
#include "sim/SimFaultList.h"

namespace {

constexpr std::string_view kSimulate = "--simulate";
constexpr std::string_view kSimFault = "--sim-fault=";
constexpr std::string_view kSlow = "--slow";
constexpr std::string_view kSerial = "--serial=";
constexpr std::string_view kTrace = "--trace=";
constexpr std::string_view kVerbose = "-v";

}  // namespace

bool ParseDeviceOption(const std::string& arg, DeviceOptions& options, std::string& problem) {
    if (arg == kSimulate) {
        options.simulateImage = DefaultSimImagePath();
        if (options.simulateImage->empty())
            problem = "--simulate: neither XDG_DATA_HOME nor HOME is set";
        return true;
    }
    if (arg.starts_with(std::string(kSimulate) + "=")) {
        options.simulateImage = arg.substr(kSimulate.size() + 1);
        if (options.simulateImage->empty()) problem = "--simulate= needs an image file name";
        return true;
    }
    if (arg == kSlow) {
        options.slow = true;
        return true;
    }
    if (arg.starts_with(kSerial)) {
        options.serial = arg.substr(kSerial.size());
        if (options.serial.empty()) problem = "--serial= needs a serial number";
        return true;
    }
    if (arg == kVerbose) {
        options.trace = kDefaultTraceFile;
        return true;
    }
    if (arg.starts_with(kTrace)) {
        options.trace = arg.substr(kTrace.size());
        if (options.trace->empty()) problem = "--trace= needs a file name";
        return true;
    }
    if (arg.starts_with(kSimFault)) {
        options.simFaults = arg.substr(kSimFault.size());
        SimFaults check;
        problem = ParseSimFaults(options.simFaults, check);
        return true;
    }
    return false;
}
