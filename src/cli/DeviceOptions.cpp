/*
 * Stores one device option and returns a problem text, empty when all is well. The value is
 * written to options before it is checked, so after an error options already holds the bad value.
 */
#include "cli/DeviceOptions.h"

#include "sim/DemoImage.h"
#include "sim/SimConfig.h"
#include "sim/SimFaultList.h"

std::string SetDeviceOption(const OptionSpec& rule, const std::optional<std::string>& value,
                            DeviceOptions& options) {
    const std::string given = value.value_or("");
    if (rule.name == "simulate") {
        // A missing value picks the default path, while an explicit empty one is refused below.
        options.simulateImage = value ? given : DefaultSimImagePath();
        if (value && given.empty()) return "--simulate= needs an image file name";
        if (options.simulateImage->empty())
            return "--simulate: neither XDG_DATA_HOME nor HOME is set";
    } else if (rule.name == "slow") {
        options.slow = true;
    } else if (rule.name == "serial") {
        options.serial = given;
        if (given.empty()) return "--serial needs a serial number";
    } else if (rule.name == "trace") {
        options.trace = given;
        if (given.empty()) return "--trace needs a file name";
    } else if (rule.letter == 'v') {
        options.trace = kDefaultTraceFile;
    } else if (rule.name == "quiet") {
        options.quiet = true;
    } else if (rule.name == "sim-fault") {
        options.simFaults = given;
        // The parsed list is used only for this check; the text itself is kept and parsed again
        // when the device is opened.
        SimFaults check;
        return ParseSimFaults(options.simFaults, check);
    }
    return "";
}
