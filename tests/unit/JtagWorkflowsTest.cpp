/*
 * Drives the JTAG work of a device desk against a simulated Tarvel and checks the outcome, what
 * the scripted UI recorded and the state the simulated chip is left in. A bench connects the desk
 * and drops the events of connecting, so a test sees only what its own calls report. Three things
 * interact: the connection, the busy lock and the UI's stop flag. Work without a connection, or
 * while another session holds the lock, is refused. A stop raised from the pending-events hook
 * ends a read or a simulated run but not real programming. Pins and clock divisor then show
 * whether JTAG mode was left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "TempFolder.h"
#include "XsvfFixtures.h"
#include "device/ConnectionStatus.h"
#include "jtag/TapState.h"
#include "work/DeviceSession.h"

namespace {

// A desk on the simulated Tarvel, connected as at start-up.
struct JtagBench : SimulatedDesk {
    // Passing false leaves the desk unconnected, which the refusal test needs. The time-out is set
    // before connecting so that it is already in force during identification.
    explicit JtagBench(bool connect = true) {
        desk.link.transport.SetUSBTimeOut(40);
        if (connect) {
            ConnectionManager::Identification found;
            EXPECT_TRUE(desk.Connect(ui, found).done());
        }
        ui.events.clear();
    }

    // The player must accept the file with a result of 1. Events are cleared afterwards, so
    // warnings and confirmations checked later come from the run and not from opening the file.
    std::string open(const std::string& bytes) {
        const std::string path = folder.Write("fw.xsvf", bytes).string();
        EXPECT_EQ(desk.jtag.player.OpenXsvf(path, ui), 1);
        ui.events.clear();
        return path;
    }

    ScriptedUi ui;
    TempFolder folder;
};

TEST(JtagWorkflows, EveryConnectReadsTheFirmwareVersionForTheStatusBar) {
    JtagBench b;
    EXPECT_EQ(b.desk.link.connection.FirmwareId, "Tarvel firmware V1.0 (simulated)");
    EXPECT_EQ(ConnectionStatusTexts(b.desk.link.connection)[2],
              "Tarvel firmware V1.0 (simulated)");
    EXPECT_EQ(b.desk.jtag.LastFirmwareIdErrors(), 0);
    // The read leaves its repeat count for the next XSVF run.
    EXPECT_EQ(b.desk.jtag.context.RepeatCount, 32);
    EXPECT_EQ(b.sim.clockDivisor(), b.desk.link.protocol.CommSpeed());  // JTAG mode left

    // A CPLD that answers with the wrong ID counts its errors; the text is
    // still what the rows hold.
    SimConfig config;
    config.cpldIdCode = 0x12345678;
    // The bench takes no SimConfig, so this desk is put together by hand. The clock, simulator and
    // settings are declared before the desk that is built on them and therefore outlive it.
    StepClock clock;
    SimulatedTarvel other(clock, config);
    Settings settings;
    DeviceDesk desk(other, clock, settings);
    ScriptedUi ui;
    ConnectionManager::Identification found;
    // A wrong CPLD ID does not make connecting fail; it shows only in the error count.
    EXPECT_TRUE(desk.Connect(ui, found).done());
    EXPECT_GT(desk.jtag.LastFirmwareIdErrors(), 0);
}

TEST(JtagWorkflows, ReadsReportAndTellHowTheyEnded) {
    JtagBench b;
    const WorkResult id = b.desk.jtag.DeviceId(b.ui);
    EXPECT_TRUE(id.done());
    EXPECT_EQ(b.ui.report(),
              std::vector<std::string>{"IDCODE      : $0495B093   Retries: 0   Errors : 0"});

    b.ui.events.clear();
    const WorkResult fw = b.desk.jtag.FirmwareVersion(b.ui);
    EXPECT_TRUE(fw.done());
    EXPECT_EQ(fw.text, "Tarvel firmware V1.0 (simulated)");
    ASSERT_EQ(b.ui.report().size(), 4u);
    // The prefix with its opening quote is 15 characters and the version text 32, so 47 are
    // compared and whatever follows is left open.
    EXPECT_EQ(b.ui.report()[3].substr(0, 47), "Firmware ID : \"Tarvel firmware V1.0 (simulated)");

    // A stop request during a read ends it without a report.
    b.ui.events.clear();
    // The flag is raised from the hook and not before the call, so the stop arrives while the read
    // is under way.
    b.ui.onPendingEvents = [&] { b.ui.stop = true; };
    EXPECT_EQ(b.desk.jtag.FirmwareVersion(b.ui).outcome, WorkResult::Outcome::Stopped);
    EXPECT_TRUE(b.ui.report().empty());
    // This is the pin value also seen after JTAG mode is switched off by hand, so a stopped read
    // must leave the mode too.
    EXPECT_EQ(b.sim.lowPins(), 0x1A);
    EXPECT_FALSE(b.desk.busy.IsBusy());
}

TEST(JtagWorkflows, AMismatchingIdFailsButIsReported) {
    SimConfig config;
    config.cpldIdCode = 0x0595B093;  // bits 27..16 are not 495h
    StepClock clock;
    SimulatedTarvel sim(clock, config);
    Settings settings;
    DeviceDesk desk(sim, clock, settings);
    ScriptedUi ui;
    ConnectionManager::Identification found;
    desk.Connect(ui, found);
    ui.events.clear();
    const WorkResult id = desk.jtag.DeviceId(ui);
    EXPECT_EQ(id.outcome, WorkResult::Outcome::Failed);
    ASSERT_EQ(ui.report().size(), 1u);
    // The 24 characters end with the blank after the ID; the retry and error counts behind it are
    // not fixed by this test.
    EXPECT_EQ(ui.report()[0].substr(0, 24), "IDCODE      : $0595B093 ");
    EXPECT_TRUE(ui.warnings().empty());
}

TEST(JtagWorkflows, DeviceWorkNeedsAConnectedTarvelAndTheLock) {
    {
        JtagBench b(false);
        b.sim.startWriteLog();
        // With a file loaded, the refusal of Program can only be put down to the missing
        // connection, which the third identical warning confirms.
        b.open(xsvffixture::IdCheck());
        EXPECT_EQ(b.desk.jtag.DeviceId(b.ui).outcome, WorkResult::Outcome::Refused);
        EXPECT_EQ(b.desk.jtag.ToggleJtag(b.ui, true).outcome, WorkResult::Outcome::Refused);
        EXPECT_FALSE(b.desk.jtag.JtagEnabled());
        XsvfRunOptions real;
        EXPECT_EQ(b.desk.jtag.Program(b.ui, real, false).outcome, WorkResult::Outcome::Refused);
        EXPECT_EQ(b.ui.warnings(), std::vector<std::string>(3, "No Tarvel connected"));
        EXPECT_TRUE(b.sim.writtenBytes().empty());
        // A simulation touches no device.
        XsvfRunOptions simulate;
        simulate.simulate = true;
        EXPECT_TRUE(b.desk.jtag.Program(b.ui, simulate, false).done());
    }
    JtagBench b;
    // Holds the lock for the rest of the test. It is declared after the bench and so is destroyed
    // before the desk whose lock it took.
    const DeviceSession other(b.desk.busy, b.desk.link.transport, b.ui);
    EXPECT_EQ(b.desk.jtag.FirmwareVersion(b.ui).outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(b.ui.warnings(),
              std::vector<std::string>{"The Tarvel is busy with another operation"});
    EXPECT_TRUE(b.ui.report().empty());
}

TEST(JtagWorkflows, EnabledJtagModeHoldsTheLockUntilSwitchedOff) {
    JtagBench b;
    EXPECT_TRUE(b.desk.jtag.ToggleJtag(b.ui, true).done());
    EXPECT_TRUE(b.desk.jtag.JtagEnabled());
    EXPECT_TRUE(b.desk.busy.IsBusy());
    EXPECT_EQ(b.sim.clockDivisor(), b.desk.link.protocol.JTAGSpeed());
    EXPECT_EQ(b.sim.lowPins(), 0x20);  // /X_PE high
    // Other work is refused; the JTAG window's own reads run meanwhile.
    ScriptedUi main;
    EXPECT_EQ(b.desk.Disconnect(main).outcome, WorkResult::Outcome::Refused);
    // The read works inside the lock already held by JTAG mode and must not release it when it
    // ends.
    EXPECT_TRUE(b.desk.jtag.DeviceId(b.ui).done());
    EXPECT_TRUE(b.desk.busy.IsBusy());

    // The same call with the same argument now switches the mode off: it toggles, and the argument
    // is not the wanted state.
    EXPECT_TRUE(b.desk.jtag.ToggleJtag(b.ui, true).done());
    EXPECT_FALSE(b.desk.jtag.JtagEnabled());
    EXPECT_FALSE(b.desk.busy.IsBusy());
    EXPECT_EQ(b.sim.lowPins(), 0x1A);
    EXPECT_EQ(b.sim.clockDivisor(), b.desk.link.protocol.CommSpeed());
    EXPECT_TRUE(b.desk.Disconnect(main).done());
}

TEST(JtagWorkflows, ProgrammingRunsUnderTheLockAndCannotBeStopped) {
    JtagBench b;
    b.open(xsvffixture::IdCheck());
    bool sawProgramming = false;
    b.ui.onPendingEvents = [&] {
        // Each poll overwrites the flag, so the value checked later is that of the last poll.
        sawProgramming = b.desk.jtag.Programming() && b.desk.busy.IsBusy();
        b.ui.stop = true;
    };
    // The first question is declined, which refuses the run before the hook ever sees programming;
    // the second is accepted.
    b.ui.answers = {false, true};
    XsvfRunOptions real;
    EXPECT_EQ(b.desk.jtag.Program(b.ui, real).outcome, WorkResult::Outcome::Refused);
    EXPECT_FALSE(sawProgramming);
    const WorkResult played = b.desk.jtag.Program(b.ui, real);
    EXPECT_TRUE(played.done());
    EXPECT_EQ(played.text, "DONE");
    EXPECT_TRUE(sawProgramming);
    EXPECT_FALSE(b.desk.jtag.Programming());
    EXPECT_FALSE(b.desk.busy.IsBusy());
    EXPECT_EQ(b.ui.confirmations(), std::vector<std::string>(2,
                                                             "DO YOU REALLY WANT TO CHANGE "
                                                             "FIRMWARE?"));

    // The same file simulated ends at the stop request.
    XsvfRunOptions simulate;
    simulate.simulate = true;
    EXPECT_EQ(b.desk.jtag.Program(b.ui, simulate, false).outcome, WorkResult::Outcome::Stopped);

    // The hook would raise the stop flag again at the next poll, so both have to be reset before
    // another run.
    b.ui.onPendingEvents = nullptr;
    b.ui.stop = false;
    b.open(xsvffixture::WrongId());
    const WorkResult failed = b.desk.jtag.Program(b.ui, real, false);
    EXPECT_EQ(failed.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(b.ui.warnings(), std::vector<std::string>{"CRITICAL JTAG ERROR"});
    EXPECT_EQ(b.sim.lowPins(), 0x1A);
}

}  // namespace
