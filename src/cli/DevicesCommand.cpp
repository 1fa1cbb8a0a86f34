/*
 * Lists the attached devices that carry the Tarvel vendor and product IDs on out and explains
 * trouble on err. The work needs only the driver's device list, so it goes through
 * WithDeviceDriver and not RunOnDevice, and no desk is connected.
 */
#include "cli/DevicesCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "device/DeviceChoice.h"
#include "device/FtDriver.h"
#include "model/Cp1252.h"

namespace {

const std::string Usage = UsageOf("devices");

std::string Cell(const std::string& text) {
    // An empty string still fills its cell, so each line keeps its four columns.
    return text.empty() ? "(unreadable)" : TerminalText(Cp1252ToUtf8(text));
}

std::string Access(const FtDeviceInfo& device) {
    // The open problem is tested first, so it is the one shown when the strings are missing as
    // well.
    if (!device.openProblem.empty()) return "cannot be opened: " + device.openProblem;
    if (!device.stringsRead) return "strings cannot be read";
    return "ok";
}

}  // namespace

int DevicesCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return WithDeviceDriver(options, err, [&](FtDriver& driver, Clock&, const std::string&, bool) {
        std::vector<FtDeviceInfo> devices;
        const FtStatus status = driver.GetDeviceInfoList(devices);
        int listed = 0;
        for (const FtDeviceInfo& device : devices) {
            if (device.vendorId != kTarvelVendorId || device.productId != kTarvelProductId)
                continue;
            out << Cell(device.description) << '\t' << Cell(device.serialNumber) << "\tbus "
                << device.bus << " address " << device.address << '\t' << Access(device) << '\n';
            ++listed;
        }
        // Checked after the loop, so any devices the driver did return are printed even when the
        // command fails.
        if (status != FT_OK) {
            err << "tarvel: the USB devices cannot be listed (driver status " << status << ")\n";
            return ExitFailure;
        }
        const std::string problem = AccessProblem(devices);
        if (!problem.empty()) {
            // Filled in by hand so that DiscoveryMessage words the hint as it does for a failed
            // connection. The exit status is not changed by it.
            Discovery discovery;
            discovery.outcome = Discovery::Outcome::NoAccess;
            discovery.accessProblem = problem;
            err << "tarvel: " << DiscoveryMessage(discovery, kCommandLineChoice) << '\n';
        }
        // Only printed lines count, so other USB devices alone still give a failure.
        if (listed == 0) {
            err << "tarvel: no FT2232 found\n";
            return ExitFailure;
        }
        return ExitOk;
    });
}
