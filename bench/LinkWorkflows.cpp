/*
 * Runs each benchmark workflow on a simulated Tarvel, once per transfer path and shift clock, and
 * prints the modelled times beside their bounds. MeasureLinkWorkflows builds a new LinkRun for
 * each run, prepares its memories, times the work and checks the result. Times come from the
 * simulator's modelled seconds, not from the machine's clock. PrintLinkFigures only formats the
 * collected figures, so it can be called at any time after measuring.
 */
#include "LinkWorkflows.h"

#include "BenchWorkflows.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>

#include "device/DeviceAccess.h"
#include "handler/DeviceDesk.h"
#include "port/SilentUi.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"
#include "sim/UsbTimeModel.h"

namespace {

// Moves only when the link sleeps, 1 ms at least per sleep, so every run
// takes the same polling passes whatever the machine's speed.
class StepClock final : public Clock {
  public:
    TimePoint now() const override { return now_; }
    // A sleep of 0 ms or less still moves the clock by 1 ms, so a loop that waits for a deadline
    // by sleeping always gets there.
    void sleepMs(int ms) override { now_ += std::chrono::milliseconds(ms > 0 ? ms : 1); }

  private:
    TimePoint now_{};
};

// A connected simulated Tarvel on one transfer path. Its FLASH takes the
// time model's typical time per programmed word, so the fast path's busy
// samples see what a real chip would show.
struct LinkRun {
    LinkRun(bool fast, int commSpeed) : sim(clock, Config()), desk(sim, clock, settings) {
        // The settings must be complete before ApplySettings, and applied before Connect, so that
        // the link is already on the chosen path and speed when it connects.
        settings.FastTransfers = fast;
        settings.CommSpeed = commSpeed;
        settings.ConfirmDownload = false;
        desk.ApplySettings();
        ConnectionManager::Identification found;
        desk.Connect(ui, found);
        PrepareFreshDevice(memories);
    }
    static SimConfig Config() {
        SimConfig config;
        // programUs is a whole number of microseconds, so the cast drops any fraction.
        config.programUs = static_cast<int>(UsbTimeModel::kWordProgramSeconds * 1e6);
        return config;
    }
    // The access bracket stands before the clock starts, so no workflow pays
    // for it.
    double timeMs(const std::function<void()>& work) {
        // The bracket closes only after the return value is computed, so its end is not timed
        // either.
        const DeviceAccess access(desk.link.protocol);
        sim.resetModeledTime();
        work();
        return sim.modeledSeconds() * 1000.0;
    }

    // Members are built in this order, and desk comes last because its constructor takes sim,
    // clock and settings. It is also destroyed first, while those still exist.
    StepClock clock;
    SimulatedTarvel sim;
    SimMemories memories{sim};
    Settings settings;
    SilentUi ui;
    DeviceDesk desk;
};

}  // namespace

std::vector<LinkFigures> MeasureLinkWorkflows() {
    std::vector<LinkFigures> figures;
    for (const int speed : kMeasuredCommSpeeds) {
        for (const BenchWorkflow& workflow : BenchWorkflows()) {
            LinkFigures f;
            f.name = workflow.name;
            f.commSpeed = speed;
            for (const bool fast : {false, true}) {
                // A new device for each path, so the fast run finds nothing that the default run
                // left in memory.
                LinkRun run(fast, speed);
                if (workflow.prepare) workflow.prepare(run.memories);
                bool done = false;
                const double ms = run.timeMs([&] { done = workflow.run(run.desk, run.ui); });
                // check is skipped when run has already failed. One failure on either path leaves
                // completed false for the whole row.
                if (workflow.check) done = done && workflow.check(run.memories);
                f.completed = f.completed && done;
                (fast ? f.fastMs : f.defaultMs) = ms;
            }
            // The bounds depend only on the workflow's counts and the speed, so both paths share
            // them.
            f.boundMs = workflow.frames.boundMs(speed);
            f.physicalMs = workflow.floor.ms(speed);
            figures.push_back(f);
        }
    }
    return figures;
}

void PrintLinkFigures(std::ostream& out, const std::vector<LinkFigures>& figures) {
    char line[240];
    // Default settings serve here only to show Blocksize, which LinkRun leaves at its default as
    // well.
    const Settings settings;
    for (const int speed : kMeasuredCommSpeeds) {
        out << "\nDevice link workflows, modelled USB time (CommSpeed " << speed << ", Blocksize "
            << settings.Blocksize << ")\n";
        std::snprintf(line, sizeof line, "%-22s %12s %12s %12s %12s %7s %7s %7s\n", "workflow",
                      "default ms", "fast ms", "bound ms", "physical ms", "fast/b", "fast/p",
                      "def/p");
        out << line;
        for (const LinkFigures& f : figures) {
            // The figures hold all speeds in one list, so each table picks out its own.
            if (f.commSpeed != speed) continue;
            std::snprintf(line, sizeof line,
                          "%-22s %12.1f %12.1f %12.1f %12.1f %7.2f %7.2f %7.2f%s\n", f.name.c_str(),
                          f.defaultMs, f.fastMs, f.boundMs, f.physicalMs, f.fastMs / f.boundMs,
                          f.fastMs / f.physicalMs, f.defaultMs / f.physicalMs,
                          f.completed ? "" : "  DID NOT COMPLETE");
            out << line;
        }
    }
    out << '\n';
    // These lines follow the order of the list and repeat the speed, so each can be read without
    // the table headings.
    for (const LinkFigures& f : figures) {
        std::snprintf(line, sizeof line,
                      "link %s speed %d default %.1f ms fast %.1f ms bound %.1f ms ratio %.2f "
                      "bound-physical %.1f ms ratio-physical %.2f\n",
                      f.name.c_str(), f.commSpeed, f.defaultMs, f.fastMs, f.boundMs,
                      f.fastMs / f.boundMs, f.physicalMs, f.fastMs / f.physicalMs);
        out << line;
    }
}
