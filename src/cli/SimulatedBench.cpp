/*
 * Runs one piece of work on a workbench over a simulated device. The order is fixed: open the
 * image, connect, run the work, disconnect, save. Without an image, the connect and save steps are
 * skipped.
 */
#include "cli/SimulatedBench.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/TerminalText.h"
#include "handler/Workbench.h"
#include "prefs/Settings.h"
#include "sim/DemoImage.h"
#include "sim/SimulatedTarvel.h"

int RunOnSimulatedBench(std::string_view command, const std::optional<std::string>& image,
                        Clock& clock, std::ostream& out, std::ostream& err,
                        const std::function<int(Workbench&)>& work) {
    SimConfig config;
    if (image) {
        config.imagePath = *image;
    } else {
        config.attached.clear();
    }
    const std::unique_ptr<SimulatedTarvel> simulator = OpenSimulatedTarvel(clock, config);
    SimulatedTarvel& device = *simulator;
    // Opening reports failure through loadError, so it is checked before the workbench is built.
    if (!device.loadError().empty()) {
        err << "tarvel " << command << ": " << TerminalText(device.loadError()) << '\n';
        return ExitFailure;
    }
    Settings settings;
    Workbench bench(device, clock, settings);
    ConsoleUi ui(out, err);
    if (image) {
        ConnectionManager::Identification found;
        bench.Connect(ui, found);
    }
    const int status = work(bench);
    // The work may have ended the connection itself, or none was made.
    if (bench.link.connection.Connected) bench.Disconnect(ui);

    std::string saveError;
    // The image is saved even when the work failed, and a failed save replaces the work's status.
    if (image && !device.save(&saveError)) {
        err << "tarvel " << command << ": " << TerminalText(saveError) << '\n';
        return ExitFailure;
    }
    return status;
}
