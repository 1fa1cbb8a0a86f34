/*
 * Builds small XSVF files in memory, plays them through XsvfPlayer against a simulated JTAG link
 * and checks what came of it. Xsvf strings command bytes together; PlayerSim writes them to a
 * temporary folder, opens the file and holds the options, which a test sets before it calls
 * play(). Results are read back from the scripted UI's events, the simulated chip's TAP state and
 * pins, the clock, the player's context and the log file beside the XSVF file. A real play drives
 * the simulated chip, while one with options.simulate leaves it alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "JtagSimLink.h"
#include "TempFolder.h"
#include "jtag/TapState.h"
#include "jtag/XsvfPlayer.h"

namespace {

using jtagtest::Bytes;
using jtagtest::JtagSimLink;

// An XSVF file built command by command.
struct Xsvf {
    // A string used as a byte buffer; zero bytes are ordinary content.
    std::string bytes;

    // Appends the low byte of each value and returns the same object, so that commands can be
    // chained.
    Xsvf& raw(std::initializer_list<int> values) {
        for (int v : values) bytes += static_cast<char>(v);
        return *this;
    }
    // Four bytes, highest first: 3000 is 0x00000BB8 and becomes 00 00 0B B8.
    Xsvf& number(std::uint32_t n) {
        return raw({static_cast<int>(n >> 24), static_cast<int>((n >> 16) & 0xFF),
                    static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n & 0xFF)});
    }
    // Code 0 ends the run. A file that simply stops after a whole command also counts as done, and
    // several tests below rely on that.
    Xsvf& complete() { return raw({0}); }
    // The command carries no length. The player takes it from the last XSDRSIZE, so sdrSize must
    // come first and the mask must fit it: 16 bits need 2 bytes.
    Xsvf& tdoMask(std::initializer_list<int> mask) { return raw({1}).raw(mask); }
    // The length is a single byte counting bits, and the data follows in whole bytes: 5 bits take
    // 1 byte.
    Xsvf& sir(int bits, std::initializer_list<int> data) { return raw({2, bits}).raw(data); }
    Xsvf& runTest(std::uint32_t us) { return raw({4}).number(us); }
    Xsvf& repeat(int n) { return raw({7, n}); }
    Xsvf& sdrSize(std::uint32_t bits) { return raw({8}).number(bits); }
    // Both vectors have the length set by XSDRSIZE, the bits to send first and then the bits
    // expected back. With 16 bits that makes 4 bytes after the code.
    Xsvf& sdrTdo(std::initializer_list<int> tdi, std::initializer_list<int> expected) {
        return raw({9}).raw(tdi).raw(expected);
    }
    Xsvf& state(int s) { return raw({18, s}); }
    // Parameter 0 ends shifts in Run-Test/Idle, 1 in Pause-IR, or Pause-DR for endDr. Other values
    // are refused by the player.
    Xsvf& endIr(int p) { return raw({19, p}); }
    Xsvf& endDr(int p) { return raw({20, p}); }
    // The state to wait in, the state to go to afterwards, and the time in microseconds.
    Xsvf& wait(int w, int e, std::uint32_t us) { return raw({23, w, e}).number(us); }
};

// Reset, RUNTEST/IDLE, the simulated CPLD's free data register (instruction
// 02h) as a 16-bit register, all bits compared.
Xsvf FreeRegister16() {
    // The chain refers to a temporary; returning by value copies it before it is gone.
    return Xsvf().state(0).state(1).sir(5, {0x02}).sdrSize(16).tdoMask({0xFF, 0xFF});
}

// One opened XSVF file with its own simulated link, player and options. The name must end in
// .xsvf, or opening fails.
struct PlayerSim {
    explicit PlayerSim(const Xsvf& file, const std::string& name = "fw.xsvf") {
        path = folder.Write(name, file.bytes).string();
        EXPECT_EQ(player.OpenXsvf(path, s.ui), 1);
        // Opening sends a status and a progress event of its own. Dropping them lets a test
        // compare the events of the run exactly.
        s.ui.events.clear();
    }

    JtagOutcome play() { return player.PlayXsvf(s.link.protocol, s.context, s.ui, options); }

    TempFolder folder;
    JtagSimLink s;
    XsvfPlayer player;
    XsvfRunOptions options;
    std::string path;
};

// --- Opening ----------------------------------------------------------------

TEST(XsvfOpen, AFileMustExistAndEndInXsvf) {
    TempFolder folder;
    ScriptedUi ui;
    XsvfPlayer player;
    EXPECT_EQ(player.OpenXsvf(folder.File("none.xsvf").string(), ui), 0);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"File Nonexistent"});
    // This file exists, so the ending is what gets it refused.
    EXPECT_EQ(player.OpenXsvf(folder.Write("fw.bin", "x").string(), ui), 0);
    EXPECT_EQ(ui.warnings().back(), "Wrong Extension");
    EXPECT_FALSE(player.FileOpen());

    ui.events.clear();
    // The ending is matched without regard to case.
    EXPECT_EQ(player.OpenXsvf(folder.Write("FW.XSVF", "\x07\x02").string(), ui), 1);
    EXPECT_TRUE(player.FileOpen());
    EXPECT_EQ(player.FileSize(), 2u);
    EXPECT_EQ(ui.statuses(), std::vector<std::string>{""});
    EXPECT_EQ(ui.last(ScriptedUi::Event::Progress)->position, 0);
    // A failing open leaves no file open.
    EXPECT_EQ(player.OpenXsvf(folder.File("gone.xsvf").string(), ui), 0);
    EXPECT_FALSE(player.FileOpen());
}

TEST(XsvfOpen, TheOpenButtonGivesThePanelText) {
    TempFolder folder;
    ScriptedUi ui;
    XsvfPlayer player;
    const std::string good = folder.Write("new.xsvf", "").string();
    // One entry for each dialog: a good file, a missing one, and a dialog closed without a choice.
    // They lead to the bare file name, an error text and no text at all.
    ui.fileNames = {good, folder.File("missing.xsvf").string(), std::nullopt};
    EXPECT_EQ(player.OpenChosenFile(ui), "new.xsvf");
    EXPECT_EQ(ui.dialogs.at(0).filter, "XSVF file|*.xsvf");
    EXPECT_EQ(player.OpenChosenFile(ui), "Error opening file");
    EXPECT_EQ(player.OpenChosenFile(ui), std::nullopt);
    EXPECT_FALSE(player.FileOpen());  // the dialog closed the file before
}

// --- Runs that end -----------------------------------------------------------

TEST(XsvfRun, AnEmptyFileIsDone) {
    PlayerSim p{Xsvf()};
    // The probe leaves a line in the report, so the check below shows that it ran exactly once.
    p.options.probeSramSize = [&] { p.s.ui.reportLine("probe"); };
    const JtagOutcome outcome = p.play();
    EXPECT_TRUE(outcome.done());
    EXPECT_EQ(p.s.ui.statuses(), (std::vector<std::string>{"BUSY", "BUSY", "DONE"}));
    EXPECT_TRUE(p.s.ui.warnings().empty());
    EXPECT_EQ(p.s.ui.report(), std::vector<std::string>{"probe"});
    EXPECT_EQ(p.s.ui.last(ScriptedUi::Event::Progress)->position, 0);
    // JTAG mode entered and left.
    EXPECT_EQ(p.s.sim.lowPins(), 0x1A);
    // The clock divisor must be back at the link's own speed after the run.
    EXPECT_EQ(p.s.sim.clockDivisor(), p.s.link.protocol.CommSpeed());
}

TEST(XsvfRun, NoFileOpenIsRefused) {
    JtagSimLink s;
    XsvfPlayer player;
    const JtagOutcome outcome = player.PlayXsvf(s.link.protocol, s.context, s.ui, {});
    EXPECT_EQ(outcome.status, JtagOutcome::Status::Failed);
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"NO FILE OPEN"});
    // The refusal comes before any byte is sent to the device.
    EXPECT_TRUE(s.sim.writtenBytes().empty());
}

TEST(XsvfRun, CommandsThatStopTheRunAsFailed) {
    struct Case {
        const char* name;
        Xsvf file;
        std::string reason;
        std::string lastTrace;  // empty: the reason
    };
    // Some rows sit right at a limit. 65535 * 8 + 1 is 524281 bits, one more than allowed. The two
    // cut-off rows count on the 0 that complete() adds below: XSDRSIZE then has 3 of its 4 bytes,
    // and XSDRTDO has 3 of the 4 that 16 bits require.
    const Case cases[] = {
        {"XSDR first", Xsvf().raw({3, 0x00}), "XSDR: COMMAND NOT SUPPORTED", ""},
        {"reserved code", Xsvf().repeat(1).raw({5}), "RESERVED $05: COMMAND NOT SUPPORTED", ""},
        {"XCOMMENT", Xsvf().raw({22, 'a', 0}), "XCOMMENT: COMMAND NOT SUPPORTED", ""},
        {"illegal code", Xsvf().raw({0x1A}), "X_ILLEGAL $1A", ""},
        {"arguments cut off", Xsvf().raw({8, 0, 0}), "XSDRSIZE: FILE ENDS INSIDE THE COMMAND", ""},
        {"vector cut off", Xsvf().sdrSize(16).raw({9, 0x12, 0x34}),
         "XSDRTDO: FILE ENDS INSIDE THE COMMAND", ""},
        {"XSIR of 0 bits", Xsvf().sir(0, {}), "XSIR: A SHIFT OF 0 BITS IS NOT POSSIBLE", ""},
        {"XSDRTDO after XSDRSIZE 0", Xsvf().sdrSize(0).sdrTdo({}, {}),
         "XSDRTDO: A SHIFT OF 0 BITS IS NOT POSSIBLE (XSDRSIZE 0)", ""},
        {"XENDIR 2", Xsvf().endIr(2), "XENDIR: ILLEGAL PARAMETER $02",
         "XENDIR     $02        Illegal Parameter"},
        {"XENDDR 7", Xsvf().endDr(7), "XENDDR: ILLEGAL PARAMETER $07",
         "XENDDR     $07        Illegal Parameter"},
        {"XSTATE above 15", Xsvf().state(16), "XSTATE: ILLEGAL STATE $10", ""},
        {"XWAIT in state 20", Xsvf().wait(20, 1, 0), "XWAIT: ILLEGAL STATE", ""},
        {"XSDRSIZE beyond the buffers", Xsvf().sdrSize(65535 * 8 + 1),
         "XSDRSIZE: MORE THAN 524280 BITS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // complete() changes its object, so the const row is copied first. In the rows that are
        // not cut off, a player that skipped the bad command would reach this 0 and end as done.
        PlayerSim p{Xsvf(c.file).complete()};
        p.options.trace = [] { return true; };
        const JtagOutcome outcome = p.play();
        EXPECT_EQ(outcome.status, JtagOutcome::Status::Failed);
        EXPECT_EQ(outcome.text, c.reason);
        // ASSERT, since the next line dereferences the last warning.
        ASSERT_EQ(p.s.ui.warnings(), std::vector<std::string>{"CRITICAL JTAG ERROR"});
        EXPECT_EQ(p.s.ui.last(ScriptedUi::Event::Warning)->detail, c.reason);
        // The run ended at the failing command, traced it, and left JTAG mode.
        ASSERT_FALSE(p.s.ui.report().empty());
        EXPECT_EQ(p.s.ui.report().back(), c.lastTrace.empty() ? c.reason : c.lastTrace);
        EXPECT_EQ(p.s.sim.lowPins(), 0x1A);
        EXPECT_NE(p.s.ui.statuses().back(), "DONE");
    }
}

TEST(XsvfRun, AProgrammingFileIsPlayedTracedAndLogged) {
    // A shift reads out what the register held before. The first one sends 1234 and gets 0000
    // back; the second gets the 1234, which proves that the first was stored.
    PlayerSim p{FreeRegister16()
                    .endIr(0)
                    .sdrTdo({0x12, 0x34}, {0x00, 0x00})
                    .sdrTdo({0x12, 0x34}, {0x12, 0x34})
                    .wait(1, 1, 3000)
                    .complete()};
    p.options.trace = [] { return true; };
    p.options.writeLog = true;
    const long before = p.s.clock.elapsedMs();
    EXPECT_TRUE(p.play().done());
    EXPECT_EQ(p.s.sim.jtagInstruction(), 0x02);
    EXPECT_EQ(p.s.sim.jtagState(), tap::kIdle);
    // XWAIT asks for 3000 microseconds, hence at least 3 ms; other steps may add to it.
    EXPECT_GE(p.s.clock.elapsedMs() - before, 3);
    EXPECT_EQ(p.player.BytesRead(), p.player.FileSize());

    const std::vector<std::string> trace = {
        "XSTATE     $00",
        "XSTATE     $01",
        "XSIR       $05 $02",
        "XSDRSIZE   $00000010",
        "XTDOMASK   $FFFF",
        "XENDIR     $00        Run-Test/Idle",
        "XSDRTDO    $1234",
        "           $0000",
        "XSDRTDO RD $0000",
        "XSDRTDO ERRORS: 0",
        "XSDRTDO    $1234",
        "           $1234",
        "XSDRTDO RD $1234",
        "XSDRTDO ERRORS: 0",
        "XWAIT      $01 $01  RUNTEST/IDLE RUNTEST/IDLE $00000BB8",
        "X_COMPLETE",
        "--------------------------------",
        "",
    };
    EXPECT_EQ(p.s.ui.report(), trace);
    // The text area is emptied before the first trace line.
    const auto& events = p.s.ui.events;
    // Makes a predicate that find_if can use for one kind of event.
    const auto kindIs = [](ScriptedUi::Event::Kind kind) {
        return [kind](const ScriptedUi::Event& e) { return e.kind == kind; };
    };
    // This also fails when there is no ClearReport event, as the search then yields the end, which
    // lies before nothing.
    EXPECT_LT(std::find_if(events.begin(), events.end(), kindIs(ScriptedUi::Event::ClearReport)),
              std::find_if(events.begin(), events.end(), kindIs(ScriptedUi::Event::Report)));
    // The log is compared byte for byte and is not a copy of the trace: lines end in CR LF, the
    // XSTATE entries have no line end and run into the XSIR line, and the last entry is XCOMPLETE
    // without the underscore.
    EXPECT_EQ(p.folder.Read("JTAGSimFile.txt"),
              "Start of JTAG Logging\r\n"
              "XSTATE     $00XSTATE     $01XSIR       $05 $02\r\n"
              "XSDRSIZE   $00000010\r\n"
              "XTDOMASK   $FFFF\r\n"
              "XENDIR     $00        Run-Test/Idle\r\n"
              "XSDRTDO    $1234\r\n"
              "           $0000\r\n"
              "XSDRTDO RD $0000\r\n"
              "XSDRTDO ERRORS: 0\r\n"
              "XSDRTDO    $1234\r\n"
              "           $1234\r\n"
              "XSDRTDO RD $1234\r\n"
              "XSDRTDO ERRORS: 0\r\n"
              "XWAIT      $01 $01  RUNTEST/IDLE RUNTEST/IDLE $00000BB8\r\n"
              "XCOMPLETE\r\n");
}

TEST(XsvfRun, FailingComparesAreRetriedAndEndTheRunWhenRetriesRunOut) {
    struct Case {
        const char* name;
        // repeat is the number of retries after the first attempt, flipped the number of captures
        // the simulator spoils. With 2 and 1 the second attempt succeeds; with 1 and 5 both
        // attempts fail.
        int repeat;
        int flipped;
        bool done;
        // Counts failed attempts, not wrong bytes.
        std::string summary;
    };
    const Case cases[] = {
        {"one retry suffices", 2, 1, true, "1 ERROR(S) FOUND"},
        {"retries run out", 1, 5, false, "2 ERROR(S) FOUND  CRITICAL!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The IDCODE register, which every attempt captures afresh.
        PlayerSim p{Xsvf()
                        .state(0)
                        .state(1)
                        .sir(5, {0x01})
                        .sdrSize(32)
                        .tdoMask({0xFF, 0xFF, 0xFF, 0xFF})
                        .repeat(c.repeat)
                        .sdrTdo({0, 0, 0, 0}, {0x04, 0x95, 0xB0, 0x93})
                        .complete()};
        p.options.trace = [] { return true; };
        p.s.sim.faults().jtagFlippedCaptures = c.flipped;
        const JtagOutcome outcome = p.play();
        EXPECT_EQ(outcome.done(), c.done);
        const auto report = p.s.ui.report();
        // A spoiled capture comes back with all bits inverted: 0495B093 turns into FB6A4F6C. The
        // error count goes by bytes, so 32 wrong bits give 4.
        EXPECT_NE(std::find(report.begin(), report.end(), "XSDRTDO RD $FB6A4F6C"), report.end());
        EXPECT_NE(std::find(report.begin(), report.end(), "XSDRTDO ERRORS: 4"), report.end());
        EXPECT_NE(std::find(report.begin(), report.end(), c.summary), report.end());
        // The error panel shows the count a command ends with.
        const auto statuses = p.s.ui.statuses();
        // Compares two truth values, so the status must be there when the run fails and missing
        // when a retry saved it.
        EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "Errors: 4") != statuses.end(),
                  !c.done);
        EXPECT_EQ(p.s.ui.warnings().size(), c.done ? 0u : 1u);
    }
}

TEST(XsvfRun, ShiftsEndInTheEndStatesUnlessARunTestTimeIsSet) {
    struct Case {
        const char* name;
        Xsvf file;
        std::uint8_t state;
    };
    // A run-test time above 0 overrides the end state: after the shift the controller goes to
    // Run-Test/Idle to wait there. runTest(1000) is 1 ms, so the second row ends in Idle in spite
    // of XENDDR 1. In the last row the later XENDIR replaces the earlier one.
    const Case cases[] = {
        {"XENDDR 1, RunTestTime 0", FreeRegister16().endDr(1).sdrTdo({0, 0}, {0, 0}),
         tap::kDrPause},
        {"XENDDR 1, RunTestTime 1 ms",
         FreeRegister16().endDr(1).runTest(1000).sdrTdo({0, 0}, {0, 0}), tap::kIdle},
        {"XENDIR 1, RunTestTime 0", Xsvf().state(1).endIr(1).sir(5, {0x1F}), tap::kIrPause},
        {"XENDIR 0", Xsvf().state(1).endIr(1).endIr(0).sir(5, {0x1F}), tap::kIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSim p{c.file};
        EXPECT_TRUE(p.play().done());
        // Left in JTAG mode nothing moved the controller further.
        EXPECT_EQ(p.s.sim.jtagState(), c.state);
        // The player's own record of the TAP state has to agree with the chip, since later moves
        // start from it.
        EXPECT_EQ(p.s.context.TapState, c.state);
    }
}

TEST(XsvfRun, EndStatesStartAtRunTestIdleAndSurviveAnIllegalParameter) {
    // The two valid commands take effect before XENDIR 2 stops the run, so the Pause states are
    // what must remain.
    PlayerSim p{Xsvf().endIr(1).endDr(1).endIr(2)};
    EXPECT_EQ(p.s.context.EndIrState, tap::kIdle);
    EXPECT_EQ(p.s.context.EndDrState, tap::kIdle);
    EXPECT_FALSE(p.play().done());
    // The next run must not inherit an unknown end state.
    EXPECT_EQ(p.s.context.EndIrState, tap::kIrPause);
    EXPECT_EQ(p.s.context.EndDrState, tap::kDrPause);
}

TEST(XsvfRun, ASimulationNeverTouchesTheDeviceButTracesAndLogsEverything) {
    // The shifts of 0 bits would end a real play as failed; a simulation traces them and goes on.
    // With XSDRSIZE 0 the mask command has no argument bytes, so the next byte is already XENDDR.
    PlayerSim p{Xsvf()
                    .state(0)
                    .sir(0, {})
                    .sdrSize(0)
                    .sdrTdo({}, {})
                    .raw({1})  // XTDOMASK of 0 bytes
                    .endDr(1)
                    .wait(1, 1, 500000)
                    .complete()};
    p.options.simulate = true;
    p.options.writeLog = true;
    p.options.trace = [] { return true; };
    p.options.probeSramSize = [] { ADD_FAILURE() << "probed"; };
    // Opening and setting up are over by now, so any later write would come from the run.
    const int writes = p.s.sim.writeCount();
    const long before = p.s.clock.elapsedMs();
    EXPECT_TRUE(p.play().done());
    EXPECT_EQ(p.s.sim.writeCount(), writes);
    // The wait of 500000 microseconds, 0x7A120 in the trace, takes no time in a simulation.
    EXPECT_EQ(p.s.clock.elapsedMs(), before);
    EXPECT_EQ(p.s.ui.report(),
              (std::vector<std::string>{"XSTATE     $00", "XSIR       $00 $",
                                        "XSDRSIZE   $00000000", "XSDRTDO    $", "           $",
                                        "XTDOMASK   $", "XENDDR     $01        Pause-DR",
                                        "XWAIT      $01 $01  RUNTEST/IDLE RUNTEST/IDLE $0007A120",
                                        "X_COMPLETE", "--------------------------------", ""}));
    EXPECT_NE(p.folder.Read("JTAGSimFile.txt").find("XCOMPLETE"), std::string::npos);
    // Simulated end states are not taken over.
    EXPECT_EQ(p.s.context.EndDrState, tap::kIdle);
}

TEST(XsvfRun, OnlyASimulationStops) {
    for (bool simulate : {true, false}) {
        SCOPED_TRACE(simulate ? "simulation" : "real play");
        Xsvf file = Xsvf().state(1);
        // 300 commands of 2 bytes after the XSTATE make 602 bytes, enough for the run to handle
        // pending events well before the file ends.
        for (int i = 0; i < 300; ++i) file.repeat(i & 0xFF);
        PlayerSim p{file};
        p.options.simulate = simulate;
        // Raises the stop flag as soon as the run handles pending events. A real play ignores it
        // and reads the file to its end.
        p.s.ui.onPendingEvents = [&] { p.s.ui.stop = true; };
        const JtagOutcome outcome = p.play();
        EXPECT_EQ(outcome.status,
                  simulate ? JtagOutcome::Status::Stopped : JtagOutcome::Status::Done);
        EXPECT_EQ(p.s.ui.statuses().back(), simulate ? "STOPPED" : "DONE");
        EXPECT_EQ(p.player.BytesRead() < p.player.FileSize(), simulate);
    }
}

TEST(XsvfRun, StepModeAndTraceFollowTheirBoxesDuringTheRun) {
    PlayerSim p{Xsvf().repeat(1).repeat(2).repeat(3)};
    p.options.simulate = true;
    int steps = 0;
    // Says yes to the first two commands, which gives two NEXT prompts; the third command runs
    // without one.
    p.options.step = [&] { return ++steps <= 2; };
    bool traceOn = false;
    p.options.trace = [&] { return traceOn; };
    int calls = 0;
    // Switched on while the run goes: the first call comes before any command.
    p.s.ui.onPendingEvents = [&] { traceOn = ++calls >= 2; };
    EXPECT_TRUE(p.play().done());
    EXPECT_EQ(p.s.ui.warnings(), (std::vector<std::string>{"NEXT", "NEXT"}));
    EXPECT_EQ(p.s.ui.report(), (std::vector<std::string>{"XREPEAT    $02", "XREPEAT    $03"}));
    // Unlike the end states, the repeat count is taken over even in a simulation.
    EXPECT_EQ(p.s.context.RepeatCount, 3);
}

TEST(XsvfRun, TheProgramButtonAsksFirstWithNoAsDefault) {
    PlayerSim p{Xsvf().state(0)};
    // The scripted answer to the question is no; nothing may reach the device.
    p.s.ui.answers = {false};
    const JtagOutcome outcome =
        p.player.ProgramOpenFile(p.s.link.protocol, p.s.context, p.s.ui, p.options);
    EXPECT_EQ(outcome.status, JtagOutcome::Status::Cancelled);
    EXPECT_EQ(p.s.ui.confirmations(),
              std::vector<std::string>{"DO YOU REALLY WANT TO CHANGE FIRMWARE?"});
    EXPECT_EQ(p.s.ui.last(ScriptedUi::Event::Confirm)->defaultAnswer, UiPort::Default::No);
    EXPECT_TRUE(p.s.sim.writtenBytes().empty());

    // The file is still open after the refusal, so the same player can go straight on. XSTATE 0
    // then leaves the controller in reset.
    p.s.ui.answers = {true};
    EXPECT_TRUE(p.player.ProgramOpenFile(p.s.link.protocol, p.s.context, p.s.ui, p.options).done());
    EXPECT_EQ(p.s.sim.jtagState(), tap::kReset);
}

}  // namespace
