/*
 * Tests the commands that play XSVF files and read the CPLD's IDCODE and firmware text, on a
 * simulated Tarvel. Most tests call the Run functions on a desk that is already connected and look
 * at the output streams and at the bytes the simulation was sent. Others call the whole command
 * with device options, which name an image file that carries state from one command to the next.
 * Between them they check that programming needs --yes, that a simulated play leaves the device
 * alone, and that a wrong command line is refused before an image is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "FirmwareTextXsvf.h"
#include "ScriptedUi.h"
#include "StepClock.h"
#include "TempFolder.h"
#include "XsvfFixtures.h"
#include "cli/CliCommand.h"
#include "cli/CpldIdCommand.h"
#include "cli/FirmwareCommand.h"
#include "cli/XsvfCommand.h"
#include "handler/DeviceDesk.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

namespace fs = std::filesystem;

namespace {

// A connected desk on the simulated Tarvel.
struct CliBench {
    // The write log starts after Connect, so writtenBytes() holds only what the command under test
    // sent and not the traffic of connecting.
    explicit CliBench(SimConfig config = {}) : sim(clock, std::move(config)) {
        ScriptedUi ui;
        ConnectionManager::Identification found;
        desk.Connect(ui, found);
        sim.startWriteLog();
    }

    // The order of these members matters: they are built from top to bottom, sim takes clock, and
    // desk takes sim, clock and settings.
    StepClock clock;
    SimulatedTarvel sim;
    Settings settings;
    DeviceDesk desk{sim, clock, settings};
    std::ostringstream out, err;
};

// Runs with the current folder in folder, restored afterwards.
class InFolder {
  public:
    // The old folder is read in the initializer, before the body changes it. The current folder
    // belongs to the whole process, so an object of this class should live no longer than the call
    // that needs it.
    explicit InFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    // Restoring in the destructor also covers a block that is left early by a return or an
    // exception.
    ~InFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

TEST(CliXsvf, PlaysTheFileAndEndsWithDone) {
    TempFolder folder;
    const std::string file = folder.Write("fw.xsvf", xsvffixture::IdCheck()).string();
    CliBench b;
    EXPECT_EQ(RunXsvf(b.desk, {"--yes", "--xsvf-trace", file}, b.out, b.err), ExitOk);
    EXPECT_EQ(b.err.str(), "");
    const std::string out = b.out.str();
    // The 19 characters are the whole first trace line, its newline and the start of a second
    // state line.
    EXPECT_EQ(out.substr(0, 19), "XSTATE     $00\nXSTA");
    EXPECT_NE(out.find("XSDRTDO RD $0495B093\n"), std::string::npos);
    EXPECT_NE(out.find("X_COMPLETE\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 5), "DONE\n");
    EXPECT_FALSE(b.sim.writtenBytes().empty());
    // The desk must be free again after a play, or the next command on it would find it busy.
    EXPECT_FALSE(b.desk.busy.IsBusy());

    // Without trace only the end is printed.
    std::ostringstream quiet, err;
    // The option stands behind the file name here and before it above; both orders are accepted.
    EXPECT_EQ(RunXsvf(b.desk, {file, "--yes"}, quiet, err), ExitOk);
    EXPECT_EQ(quiet.str(), "DONE\n");
}

TEST(CliXsvf, ProgrammingNeedsYesAndACriticalErrorFails) {
    TempFolder folder;
    const std::string good = folder.Write("fw.xsvf", xsvffixture::IdCheck()).string();
    const std::string wrong = folder.Write("bad.XSVF", xsvffixture::WrongId()).string();
    CliBench b;
    // Without --yes the question counts as answered No: the command fails, sends no byte to the
    // device and prints nothing on standard output.
    EXPECT_EQ(RunXsvf(b.desk, {good}, b.out, b.err), ExitFailure);
    EXPECT_EQ(b.err.str(),
              "DO YOU REALLY WANT TO CHANGE FIRMWARE? - answered No\n"
              "tarvel xsvf: add --yes to program the CPLD\n");
    EXPECT_TRUE(b.sim.writtenBytes().empty());
    EXPECT_EQ(b.out.str(), "");

    std::ostringstream out, err;
    EXPECT_EQ(RunXsvf(b.desk, {"--yes", wrong}, out, err), ExitFailure);
    // Only the fixed start of the message is compared, here and for the missing file below; the
    // rest is left open.
    EXPECT_EQ(err.str().substr(0, 29), "Warning: CRITICAL JTAG ERROR ");
    EXPECT_EQ(out.str().find("DONE"), std::string::npos);

    std::ostringstream out2, err2;
    EXPECT_EQ(RunXsvf(b.desk, {"--yes", folder.File("none.xsvf").string()}, out2, err2),
              ExitFailure);
    EXPECT_EQ(err2.str().substr(0, 26), "Warning: File Nonexistent ");
}

TEST(CliXsvf, SimulationTouchesNoDeviceAndLogsInTheCurrentFolder) {
    TempFolder folder;
    TempFolder here;
    const std::string file = folder.Write("fw.xsvf", xsvffixture::IdCheck()).string();
    std::ostringstream out, err;
    {
        // The inner block puts the old folder back before the checks run and before the temporary
        // folder is removed.
        const InFolder cwd(here.File(""));
        EXPECT_EQ(XsvfCommand({}, {"--simulate-only", "--log", file}, out, err), ExitOk);
    }
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "DONE\n");
    const std::string log = here.Read("JTAGSimFile.txt");
    EXPECT_EQ(log.substr(0, 22), "Start of JTAG Logging\r");
    // No device answers in a simulation, so the value read is logged as zeros; the same file
    // played on the simulated Tarvel above reads $0495B093.
    EXPECT_NE(log.find("XSDRTDO    $00000000\r\n"), std::string::npos);
    // The log belongs in the current folder, not beside the XSVF file, which is why the two are
    // kept in different folders.
    EXPECT_FALSE(fs::exists(folder.File("JTAGSimFile.txt")));

    // On a connected desk, a simulation writes nothing to the device.
    CliBench b;
    EXPECT_EQ(RunXsvf(b.desk, {"--simulate-only", file}, b.out, b.err), ExitOk);
    EXPECT_TRUE(b.sim.writtenBytes().empty());
}

// The firmware text file of tests/data on simulated images: what a play
// programs stays in the image, so a later program's firmware read shows it.
TEST(CliXsvf, AProgrammingPlayChangesWhatLaterFirmwareReadsShow) {
    const fs::path file = fs::path(TARVEL_SOURCE_DIR) / xsvffixture::kFirmwareTextXsvfFile;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The stored file must match what the generator makes now; otherwise the cases below would
    // test an outdated play.
    ASSERT_EQ(bytes, xsvffixture::FirmwareTextXsvf(xsvffixture::kFirmwareTextV11))
        << file << " is out of date: make it again with tarvel_make_firmware_xsvf";

    struct Case {
        const char* name;
        std::string file;
        std::string option;
        int exit;
        std::string text;
    };
    TempFolder folder;
    // The same program made for IDCODE 0x0595B093, while the simulated CPLD answers 0x0495B093, so
    // the play must end at the ID check.
    const std::string wrongId =
        folder
            .Write("wrong-id.xsvf",
                   xsvffixture::FirmwareTextXsvf(xsvffixture::kFirmwareTextV11, 0x0595B093))
            .string();
    const std::string before = "Tarvel firmware V1.0 (simulated)";
    const Case cases[] = {
        {"played", file.string(), "--yes", ExitOk, xsvffixture::kFirmwareTextV11},
        {"simulated only", file.string(), "--simulate-only", ExitOk, before},
        {"a wrong IDCODE stops it before the rows", wrongId, "--yes", ExitFailure, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case, so the text programmed by the first one cannot show up in
        // the next.
        TempFolder images;
        DeviceOptions simulated;
        simulated.simulateImage = images.File("tarvel.img").string();
        std::ostringstream out, err;
        EXPECT_EQ(XsvfCommand(simulated, {c.option, c.file}, out, err), c.exit) << err.str();
        std::ostringstream read, readErr;
        EXPECT_EQ(FirmwareCommand(simulated, {}, read, readErr), ExitOk) << readErr.str();
        // The dot after the text is the first of the padding that fills the field. It makes the
        // match end where the text ends, so a longer leftover text would not pass.
        EXPECT_NE(read.str().find("Firmware ID : \"" + c.text + "."), std::string::npos)
            << read.str();
    }
}

TEST(CliJtagReads, PrintTheWindowsReports) {
    CliBench b;
    EXPECT_EQ(RunCpldId(b.desk, {}, b.out, b.err), ExitOk);
    EXPECT_EQ(b.out.str(), "IDCODE      : $0495B093   Retries: 0   Errors : 0\n");

    std::ostringstream out, err;
    EXPECT_EQ(RunFirmware(b.desk, {}, out, err), ExitOk);
    // The firmware report begins with an empty line and repeats the IDCODE line, because the ID is
    // read before the text.
    EXPECT_EQ(out.str(),
              "\nIDCODE      : $0495B093   Retries: 0   Errors : 0\n"
              "Read Results: Retries: 0   Errors : 0\n"
              "Firmware ID : \"Tarvel firmware V1.0 (simulated)......................\"\n");
    EXPECT_EQ(err.str(), "");

    SimConfig config;
    // Differs from the expected 0x0495B093 in a single bit, which is enough to make the read fail.
    config.cpldIdCode = 0x0595B093;
    CliBench wrong(config);
    EXPECT_EQ(RunCpldId(wrong.desk, {}, wrong.out, wrong.err), ExitFailure);
    EXPECT_EQ(wrong.err.str(), "tarvel cpld-id: the read found mismatching bits\n");
}

TEST(CliJtagReads, WorkOnTheSimulatedImageAndNeedAConnectedTarvel) {
    TempFolder folder;
    const std::string image = folder.File("tarvel.img").string();
    std::ostringstream out, err;
    DeviceOptions simulated;
    simulated.simulateImage = image;
    EXPECT_EQ(FirmwareCommand(simulated, {}, out, err), ExitOk);
    EXPECT_NE(out.str().find("Firmware ID : \"Tarvel firmware"), std::string::npos);
    EXPECT_TRUE(fs::exists(image));

    Settings settings;
    StepClock clock;
    SimulatedTarvel sim(clock);
    // This desk is built by hand because CliBench connects in its constructor, and here the
    // command must meet a desk without a connection.
    DeviceDesk unconnected(sim, clock, settings);
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCpldId(unconnected, {}, out2, err2), ExitFailure);
    EXPECT_EQ(err2.str(), "Warning: No Tarvel connected\n");
}

TEST(CliJtagCommands, Usage) {
    struct Case {
        int (*command)(const DeviceOptions&, const std::vector<std::string>&, std::ostream&,
                       std::ostream&);
        std::vector<std::string> args;
        std::string usage;
    };
    const Case cases[] = {
        {XsvfCommand, {}, "Usage: tarvel xsvf"},
        {XsvfCommand, {"a.xsvf", "b.xsvf", "--simulate-only"}, "Usage: tarvel xsvf"},
        {CpldIdCommand, {"more"}, "Usage: tarvel cpld-id"},
        {FirmwareCommand, {"x"}, "Usage: tarvel firmware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage + " " + std::to_string(c.args.size()));
        std::ostringstream out, err;
        DeviceOptions simulated;
        // The arguments must be refused before the device is opened. Opening would create this
        // image, as the test above shows, so its absence proves the order.
        simulated.simulateImage = "never-made.img";
        EXPECT_EQ(c.command(simulated, c.args, out, err), ExitUsage);
        EXPECT_EQ(err.str().substr(0, c.usage.size()), c.usage);
        EXPECT_FALSE(fs::exists("never-made.img"));
    }
}

}  // namespace
