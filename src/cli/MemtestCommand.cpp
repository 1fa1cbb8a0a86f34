/*
 * Runs the memory tester on one memory of the device and turns its outcome into messages and an
 * exit status. MemtestCommand gets the device through RunWithDiagDevice and calls RunMemtest,
 * which parses the flags, sets up the tester and starts it. The test reports through the UI it is
 * given; RunMemtest itself writes only to err.
 */
#include "cli/MemtestCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DeviceArguments.h"
#include "cli/DiagDevice.h"
#include "cli/HelpText.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "diag/MemoryTester.h"
#include "handler/DeviceDesk.h"
#include "port/AnsweredUi.h"

namespace {

const std::string Usage = UsageOf("memtest");

}  // namespace

int RunMemtest(DeviceDesk& desk, UiPort& ui, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
    std::optional<MemoryType> memory;
    bool quick = false, yes = false, fillOnly = false, testOnly = false;
    TesterOptions options;
    for (const std::string& arg : args) {
        if (arg == "--quick") {
            quick = true;
        } else if (arg == "--fill-only") {
            fillOnly = true;
        } else if (arg == "--test-only") {
            testOnly = true;
        } else if (arg == "--detail") {
            options.detail = true;
        } else if (arg == "--yes") {
            yes = true;
        } else if (!memory && ParseMemoryArgument(arg)) {
            // Only the first memory name gets here. A second one finds memory already set and
            // falls through to the usage text, while flags may repeat and stand in any order.
            memory = ParseMemoryArgument(arg);
        } else {
            err << Usage;
            return ExitUsage;
        }
    }
    // The two flags exclude each other, since together they would leave neither half of the test
    // to choose.
    if (!memory || (fillOnly && testOnly)) {
        err << Usage;
        return ExitUsage;
    }
    // Without either flag the run fills and then tests.
    options.mode = fillOnly   ? TestMode::FillOnly
                   : testOnly ? TestMode::TestOnly
                              : TestMode::FillAndTest;
    MemoryTester tester(desk.link, desk.busy);
    tester.options = options;
    // The tester talks to the user through this wrapper, which carries the --yes choice.
    AnsweredUi answered(ui, yes);
    const WorkResult result = tester.Test(answered, *memory, quick);
    // A refusal in a filling mode means the overwrite was not confirmed. A test-only run
    // overwrites nothing by filling, so its refusal goes on to the switch and shows the result's
    // own text.
    if (result.outcome == WorkResult::Outcome::Refused && options.mode != TestMode::TestOnly) {
        err << "tarvel memtest: not confirmed; give --yes to overwrite the memory\n";
        return ExitFailure;
    }
    (void)out;
    switch (result.outcome) {
        case WorkResult::Outcome::Done:
            return ExitOk;
        case WorkResult::Outcome::Stopped:
            err << "tarvel memtest: STOPPED\n";
            // A stopped run has its own status, kept apart from errors found in the memory.
            return StoppedExitStatus();
        case WorkResult::Outcome::Refused:
        case WorkResult::Outcome::Failed:
            break;
    }
    // "ERRORS FOUND!" closed the report already.
    if (!result.text.empty() && result.text != "ERRORS FOUND!") {
        err << "tarvel memtest: " << TerminalText(result.text) << '\n';
    }
    return ExitFailure;
}

int MemtestCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    return RunWithDiagDevice(options, args, out, err,
                             [&](DeviceDesk& desk, const std::vector<std::string>& rest) {
                                 ConsoleUi ui(out, err);
                                 return RunMemtest(desk, ui, rest, out, err);
                             });
}
