/*
 * Runs TerminalUi against string streams, so that each prompt, message and progress bar can be
 * compared as text. Questions, warnings, errors and the bar go to the second stream, err, while
 * report lines go to the first, out. The third constructor argument holds the yes switch, the
 * input stream (null when there is no terminal) and the flag that turns the bar on. setSubject has
 * to come before the messages it is meant to prefix; without it they carry the plain subject
 * "Tarvel", as the last test shows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/TerminalUi.h"

namespace {

// One question with its expected answer: typed is the whole input, and start is the choice a bare
// Enter takes. Without a terminal the typed text is never handed over, so that case types "y" to
// show that it cannot count.
struct AskCase {
    const char* name;
    bool yes;
    bool terminal;
    const char* typed;
    UiPort::Default start;
    bool answer;
};

}  // namespace

TEST(CliTerminalUi, QuestionsAreAskedOnATerminalRefusedWithoutOneAndAnsweredByYes) {
    const AskCase cases[] = {
        {"--yes answers without asking", true, false, "", UiPort::Default::No, true},
        {"no terminal refuses", false, false, "y\n", UiPort::Default::Yes, false},
        {"y on the terminal", false, true, "y\n", UiPort::Default::No, true},
        {"YES on the terminal", false, true, "YES\n", UiPort::Default::No, true},
        {"n on the terminal", false, true, "n\n", UiPort::Default::Yes, false},
        {"Enter takes the No start", false, true, "\n", UiPort::Default::No, false},
        {"Enter takes the Yes start", false, true, "\n", UiPort::Default::Yes, true},
        {"end of input is No", false, true, "", UiPort::Default::Yes, false},
        {"anything else is No", false, true, "sure\n", UiPort::Default::No, false},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.typed);
        std::ostringstream out, err;
        TerminalUi ui(out, err, {c.yes, c.terminal ? &in : nullptr, false});
        ui.setSubject("Tarvel A S/N TV1");
        EXPECT_EQ(ui.ask({"Program Current ROM?", "SR-005 at $05000", c.start}), c.answer);
        EXPECT_TRUE(out.str().empty());
        if (c.yes) {
            EXPECT_TRUE(err.str().empty());
        } else {
            EXPECT_NE(err.str().find("Tarvel A S/N TV1: Program Current ROM? (SR-005 at $05000)"),
                      std::string::npos)
                << err.str();
        }
        // The refusal has to name the switch that would have let the command go on without a
        // terminal.
        if (!c.yes && !c.terminal) EXPECT_NE(err.str().find("--yes"), std::string::npos);
    }
}

TEST(CliTerminalUi, MessagesNameTheSubjectAndAreRememberedForTheResult) {
    std::ostringstream out, err;
    TerminalUi ui(out, err, {});
    ui.setSubject("simulated Tarvel S/N TV000001");
    EXPECT_FALSE(ui.anyShown());
    ui.warning("FLASH is not empty", "at $0C000");
    ui.error("Tarvel connection lost: write failed", "");
    // ESC [2J clears the screen on an ANSI terminal, so it must not reach stdout as it is.
    ui.reportLine("Stopped: \x1b[2J");
    EXPECT_EQ(err.str(),
              "tarvel: simulated Tarvel S/N TV000001: FLASH is not empty (at $0C000)\n"
              "tarvel: simulated Tarvel S/N TV000001: error: Tarvel connection lost: write "
              "failed\n");
    // Report lines go to stdout with terminal controls made visible.
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
    EXPECT_TRUE(ui.anyShown());
    // A part of the message is enough and case is ignored: the warning was given as "FLASH is not
    // empty".
    EXPECT_TRUE(ui.shown("FLASH IS NOT EMPTY"));
    EXPECT_TRUE(ui.shown("Tarvel connection lost"));
    EXPECT_FALSE(ui.shown("VERIFY ERROR at $05100"));
}

TEST(CliTerminalUi, ProgressBarOnlyOnATerminalAndClearedBeforeMessages) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        std::ostringstream out, err;
        TerminalUi ui(out, err, {false, nullptr, terminal});
        ui.progress(0, 4);
        // Two of four steps give the 50% looked for below.
        ui.progress(2, 4);
        ui.warning("ROM did not verify", "");
        if (!terminal) {
            EXPECT_EQ(err.str(), "tarvel: Tarvel: ROM did not verify\n");
            continue;
        }
        const std::string shown = err.str();
        EXPECT_NE(shown.find("]  50%  0:00"), std::string::npos) << shown;
        // The bar's line is erased before the message is written.
        EXPECT_NE(shown.find("\r\x1b[Ktarvel: Tarvel: ROM did not verify\n"), std::string::npos);
    }
}
