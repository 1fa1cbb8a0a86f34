/*
 * Opens the device the options pick, runs work on it and closes down in a fixed order.
 * WithDeviceDriver handles the driver level: it attaches the traffic log, calls the work, then
 * writes the log and the simulator image. RunOnDevice builds on it with a desk and a terminal
 * interface, connecting before the command's work and disconnecting after it. The exit status
 * travels back through the nested callbacks, and a log or image that cannot be written replaces it
 * with a failure.
 */
#include "cli/DeviceRun.h"

#include <memory>

#include "cli/CliCommand.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "device/Clock.h"
#include "device/TrafficLog.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"
#include "open/OpenedDevice.h"
#include "prefs/Settings.h"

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
    DeviceSource source;
    source.simulateImage = options.simulateImage;
    if (!options.simFaults.empty()) source.simFaults = options.simFaults;
    OpenedDevice device(source, clock);
    // Each problem returns before work runs and before SaveImage is reached, so an image that did
    // not load is not written back.
    switch (device.problem()) {
        case OpenedDevice::Problem::None:
            break;
        case OpenedDevice::Problem::BadFaults:
            err << "tarvel: --sim-fault: " << TerminalText(device.problemText()) << '\n';
            return ExitUsage;
        case OpenedDevice::Problem::ImageInvalid:
            err << "tarvel: " << TerminalText(device.problemText()) << '\n'
                << "tarvel: the image file is left as it is\n";
            return ExitFailure;
        case OpenedDevice::Problem::ImageInUse:
        case OpenedDevice::Problem::NoUsb:
            err << "tarvel: " << TerminalText(device.problemText()) << '\n';
            return ExitFailure;
    }
    const std::string subject =
        options.simulateImage ? "simulated Tarvel (" + TerminalText(*options.simulateImage) + ")"
                              : std::string("Tarvel");

    int status = ExitFailure;
    {
        std::unique_ptr<TrafficLog> log;
        if (options.trace) log = std::make_unique<TrafficLog>(clock, *options.trace);
        device.driver().setLog(log.get());
        status = work(device.driver(), clock, subject, device.simulated());
        // The driver was given a plain pointer, so it is cleared before the log is destroyed at
        // the end of this block.
        device.driver().setLog(nullptr);
        // flush returns a text when writing failed. The failure then replaces whatever status work
        // returned, even a stop status.
        if (log && !log->flush().empty()) {
            err << "tarvel: traffic log: " << TerminalText(log->lastError()) << '\n';
            status = ExitFailure;
        }
    }

    std::string saveError;
    // The image is saved whatever status work returned, so changes made before a failure or a stop
    // are kept.
    if (!device.SaveImage(saveError)) {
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
            DeviceDesk desk(driver, clock, settings);
            // Input is passed on only when stdin is a terminal; a null pointer means that no
            // answers are read.
            TerminalUi ui(out, err,
                          {yes, options.stdinIsTerminal ? options.in : nullptr,
                           options.stderrIsTerminal && !options.quiet, options.quiet});
            // Messages while connecting use this general name; once the device has answered, its
            // own name and serial number replace it.
            ui.setSubject(subject);

            // Stays a failure unless the connection succeeds and work supplies a status.
            int status = ExitFailure;
            ConnectionManager::Identification found;
            if (desk.Connect(ui, found).done()) {
                // The labels are set before work runs, because commands such as demo read them
                // from the flash page.
                desk.flashPage.ShowFlashType(found.flashType);
                desk.flashPage.SramLabel = found.sramLabel;
                ui.setSubject(DeviceName(desk.link.connection, simulated));
                status = work(desk, ui);
                desk.Disconnect(ui);
            } else if (!found.connected) {
                // The last discovery gives the reason, such as a missing serial number choice; the
                // general text is used only when it gives none.
                const std::string problem =
                    DiscoveryMessage(desk.link.manager.LastDiscovery(), kCommandLineChoice);
                ui.message(problem.empty() ? "no Tarvel found" : Shown(problem));
            } else if (!desk.link.transport.LinkLost()) {
                // Open but not identified (the warning said why): closed again.
                desk.Disconnect(ui);
            }
            return status;
        });
}

// Connect is not called on this desk, so work must not count on an identified device.
int RunWithoutDevice(const std::function<int(DeviceDesk& desk)>& work) {
    SteadyClock clock;
    DeviceSource none;
    none.nothingAttached = true;
    OpenedDevice device(none, clock);
    Settings settings;
    DeviceDesk desk(device.driver(), clock, settings);
    return work(desk);
}

int ResultStatus(const WorkResult& result, TerminalUi& ui, const DeviceDesk& desk) {
    if (result.done()) return ExitOk;
    if (result.outcome == WorkResult::Outcome::Stopped) {
        // A STOPPED message shown earlier is not repeated, but the stop status is returned either
        // way.
        if (!ui.shown("STOPPED")) ui.message("STOPPED");
        return StoppedExitStatus();
    }
    // A refusal's reason was its message (or the refused question).
    const bool explained = result.outcome == WorkResult::Outcome::Refused && ui.anyShown();
    // Only a refusal is silenced by just any message. A failed result after an unrelated warning
    // still prints its text, unless the link was lost.
    if (!result.text.empty() && !explained && !desk.link.transport.LinkLost() &&
        !ui.shown(result.text)) {
        ui.message(Shown(result.text));
    }
    return ExitFailure;
}
