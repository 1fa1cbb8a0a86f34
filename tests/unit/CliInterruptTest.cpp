#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/Interrupt.h"

namespace {

// In a child process: the first signal only asks the work to stop and sets
// the stop status; a second ends the program by that signal.
TEST(CliInterrupt, FirstSignalAsksToStopASecondEndsTheProgram) {
    for (const auto& [signal, stoppedStatus] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CatchInterrupts();
            if (InterruptRequested()) ::_exit(2);
            std::raise(signal);
            if (!InterruptRequested() || StoppedExitStatus() != stoppedStatus) ::_exit(3);
            std::raise(signal);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
}

// The console port's closing word: a failure reaches standard error once,
// a stop says STOPPED with the stop status.
TEST(CliInterrupt, ConsoleResultsGoToStandardErrorOnce) {
    ClearInterrupt();
    const struct {
        const char* what;
        WorkResult result;
        const char* errorShown;  // by the workflow before it returned
        int status;
        std::string err;
    } cases[] = {
        {"done", WorkResult::Done("PROGRAMMING DONE"), nullptr, ExitOk, ""},
        {"failed", WorkResult::Failed("2 page(s) not written"), nullptr, ExitFailure,
         "tarvel mod-upload: 2 page(s) not written\n"},
        {"failed, already said", WorkResult::Failed("Tarvel connection lost"),
         "Tarvel connection lost: USB write failed", ExitFailure,
         "Error: Tarvel connection lost: USB write failed\n"},
        {"stopped", WorkResult::Stopped("MOD upload stopped"), nullptr, 130,
         "tarvel mod-upload: STOPPED\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out, err;
        ConsoleUi ui(out, err);
        if (c.errorShown) ui.error(c.errorShown);
        EXPECT_EQ(ui.exitStatus(c.result, "mod-upload"), c.status);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
