#include "cli/DeviceRun.h"

#include <memory>

#include "cli/CliCommand.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "device/Clock.h"
#include "device/TracingFtDriver.h"
#include "device/TrafficLog.h"
#include "handler/Workbench.h"
#include "model/Cp1252.h"
#include "prefs/Settings.h"
#include "sim/DemoImage.h"
#include "sim/SimFaultList.h"
#include "sim/SimulatedTarvel.h"
#ifdef TARVEL_HAVE_LIBFTDI
#include "ftdi/LibFtdiDriver.h"
#endif

namespace {

std::string Shown(const std::string& cp1252) {
    return TerminalText(Cp1252ToUtf8(cp1252));
}

// The device's name in messages once it answered.
std::string DeviceName(const DeviceConnection& connection, bool simulated) {
    std::string name = Shown(connection.Description);
    if (name.empty()) name = "Tarvel";
    if (!connection.SerialNumber.empty()) name += " S/N " + Shown(connection.SerialNumber);
    return simulated ? "simulated " + name : name;
}

}  // namespace

const ChoiceWords kCommandLineChoice{
    "Choose one with --serial=SN before the command; tarvel devices lists them",
    "run the command again"};

int WithDeviceDriver(const DeviceOptions& options, std::ostream& err, const DriverWork& work) {
    SteadyClock clock;
    std::unique_ptr<SimulatedTarvel> simulator;
    std::unique_ptr<FtDriver> usb;
    std::string subject = "Tarvel";
    if (options.simulateImage) {
        const std::string& image = *options.simulateImage;
        subject = "simulated Tarvel (" + TerminalText(image) + ")";
        SimConfig config;
        config.imagePath = image;
        simulator = OpenSimulatedTarvel(clock, config);
        if (!simulator->loadError().empty()) {
            err << "tarvel: " << TerminalText(simulator->loadError()) << '\n';
            if (!simulator->imageInUse()) err << "tarvel: the image file is left as it is\n";
            return ExitFailure;
        }
        const std::string problem = options.simFaults.empty()
                                        ? std::string()
                                        : ParseSimFaults(options.simFaults, simulator->faults());
        if (!problem.empty()) {
            err << "tarvel: --sim-fault: " << TerminalText(problem) << '\n';
            return ExitUsage;
        }
    } else {
#ifdef TARVEL_HAVE_LIBFTDI
        usb = std::make_unique<LibFtdiDriver>();
#else
        err << "tarvel: built without USB support; --simulate runs on the simulated Tarvel\n";
        return ExitFailure;
#endif
    }
    FtDriver& driver = usb ? *usb : static_cast<FtDriver&>(*simulator);

    int status = ExitFailure;
    {
        std::unique_ptr<TrafficLog> log;
        if (options.trace) log = std::make_unique<TrafficLog>(clock, *options.trace);
        TracingFtDriver tracing(driver, log.get());
        status = work(tracing, clock, subject, simulator != nullptr);
        if (log && !log->flush().empty()) {
            err << "tarvel: traffic log: " << TerminalText(log->lastError()) << '\n';
            status = ExitFailure;
        }
    }

    std::string saveError;
    if (simulator && !simulator->save(&saveError)) {
        err << "tarvel: " << TerminalText(saveError) << '\n';
        return ExitFailure;
    }
    return status;
}

int RunOnDevice(const DeviceOptions& options, bool yes, std::ostream& out, std::ostream& err,
                const DeviceWork& work) {
    return WithDeviceDriver(
        options, err,
        [&](FtDriver& driver, Clock& clock, const std::string& subject, bool simulated) {
            Settings settings;
            // Naming the page on the command line is the confirmation of a download.
            settings.ConfirmDownload = false;
            settings.FastTransfers = !options.slow;
            settings.TarvelSerial = options.serial;
            Workbench bench(driver, clock, settings);
            TerminalUi ui(out, err,
                          {yes, options.stdinIsTerminal ? options.in : nullptr,
                           options.stderrIsTerminal && !options.quiet, options.quiet});
            ui.setSubject(subject);

            int status = ExitFailure;
            ConnectionManager::Identification found;
            if (bench.Connect(ui, found).done()) {
                bench.flashPage.ShowFlashType(found.flashType);
                bench.flashPage.SramLabel = found.sramLabel;
                ui.setSubject(DeviceName(bench.link.connection, simulated));
                status = work(bench, ui);
                bench.Disconnect(ui);
            } else if (!found.connected) {
                const std::string problem =
                    DiscoveryMessage(bench.link.manager.LastDiscovery(), kCommandLineChoice);
                ui.message(problem.empty() ? "no Tarvel found" : Shown(problem));
            } else if (!bench.link.transport.LinkLost()) {
                // Open but not identified (the warning said why): closed again.
                bench.Disconnect(ui);
            }
            return status;
        });
}

int ResultStatus(const WorkResult& result, TerminalUi& ui, const Workbench& bench) {
    if (result.done()) return ExitOk;
    if (result.outcome == WorkResult::Outcome::Stopped) {
        if (!ui.shown("STOPPED")) ui.message("STOPPED");
        return StoppedExitStatus();
    }
    // A refusal's reason was its message (or the refused question).
    const bool explained = result.outcome == WorkResult::Outcome::Refused && ui.anyShown();
    if (!result.text.empty() && !explained && !bench.link.transport.LinkLost() &&
        !ui.shown(result.text)) {
        ui.message(Shown(result.text));
    }
    return ExitFailure;
}
