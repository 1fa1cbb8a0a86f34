/*
 * Tests the command line rules for the tool as a whole, mostly by looping over the command table
 * so that a new command is held to the same rules. Some tests run the complete tool and look at
 * status, output and errors, others stop at the parser and inspect the parsed line. Each test
 * works in an empty current folder, where any image, output file or log with a relative name would
 * land and be noticed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "TempFolder.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/CommandRunners.h"
#include "cli/CommandTable.h"
#include "cli/Tool.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// The whole tool in process, in an empty current folder, with no terminal.
class CliGrammar : public ::testing::Test {
  protected:
    // The old folder is stored before the body changes to the new one. The current folder belongs
    // to the whole process, so it has to be put back afterwards.
    CliGrammar() : old_(fs::current_path()) { fs::current_path(here_.File("")); }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time that folder is removed.
    ~CliGrammar() override { fs::current_path(old_); }

    ToolRun tool(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunTool(args, DeviceOptions{}, out, err);
        return {status, out.str(), err.str()};
    }
    // Nothing was written: no image, no output file, no traffic log.
    void expectUntouched() { EXPECT_EQ(here_.EntryCount(), 0); }

    TempFolder here_;
    fs::path old_;
    const std::string image_ = "sim.img";
};

TEST_F(CliGrammar, EveryCommandTakesHelpFirstOrLastAndTouchesNothing) {
    for (const CommandSpec& command : CommandSpecs()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        // A command listed in the table but without a runner stops the test here.
        ASSERT_NE(FindCommandRunner(name), nullptr) << "no code for the command";
        const std::string usage = "Usage: tarvel " + name;
        // Help wins over everything else on the line: surplus arguments, and even the unknown
        // option in the second call.
        std::vector<std::vector<std::string>> calls = {
            {name, "--help", "x.mod", "1"},
            {name, "x.mod", "1", "--bogus", "-h"},
            {"help", name},
        };
        if (command.device) {
            calls.push_back({"--simulate=" + image_, name, "x.mod", "--help"});
            // A -v alone would ask for a traffic log and --simulate for an image. With help on the
            // line neither file may appear.
            calls.push_back({name, "-v", "x.mod", "-h", "--simulate=" + image_});
        }
        for (const std::vector<std::string>& call : calls) {
            const ToolRun run = tool(call);
            EXPECT_EQ(run.status, ExitOk) << ::testing::PrintToString(call);
            // Searching backwards from position 0 can match at the start only, so the usage line
            // must open the output.
            EXPECT_EQ(run.out.rfind(usage + " ", 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        }
        expectUntouched();
    }
}

TEST_F(CliGrammar, UnknownOptionsAndMisplacedDeviceOptionsAreUsageErrors) {
    for (const CommandSpec& command : CommandSpecs()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        const struct {
            std::vector<std::string> args;
            std::string named;  // what the message must name
        } cases[] = {
            {{name, "--bogus-opt"},
             "unknown option \"--bogus-opt\"; see tarvel " + name + " --help"},
            {{name, "x.rom", "-Z", "1"}, "unknown option \"-Z\""},
            {{"--simulate=" + image_, name, "x.rom", "--bogus-opt=3"},
             command.device ? "\"--bogus-opt\"" : "uses no device"},
            {{name, "--help=1"}, "--help takes no value"},
        };
        for (const auto& c : cases) {
            const ToolRun run = tool(c.args);
            EXPECT_EQ(run.status, ExitUsage) << ::testing::PrintToString(c.args);
            EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
        if (!command.device) {
            // The device options belong to device commands only.
            EXPECT_EQ(tool({"--slow", name, "x"}).err,
                      "tarvel: " + name + " uses no device; see tarvel --help\n");
            EXPECT_EQ(tool({name, "x", "--slow"}).status, ExitUsage);
        }
        expectUntouched();
    }
}

TEST_F(CliGrammar, DeviceOptionsGoBeforeOrAfterTheCommandName) {
    for (const CommandSpec& command : CommandSpecs()) {
        if (!command.device) continue;
        const std::string name(command.name);
        SCOPED_TRACE(name);
        // Values are given with an equals sign and as the next word, and -vq joins two letters.
        // The -v brings the default log name, as no name is given.
        const ParsedCommandLine before = ParseCommandLine(
            {"--simulate=a.img", "--sim-fault", "busy-stuck", "-vq", "--serial=S1", name, "x"});
        // Here the device options follow the command name. The bare --simulate has no file name,
        // and the image option must still count as set.
        const ParsedCommandLine after = ParseCommandLine(
            {name, "--slow", "x", "--trace", "t.log", "--serial", "S1", "--simulate"});
        for (const ParsedCommandLine& line : {before, after}) {
            EXPECT_EQ(line.action, ParsedCommandLine::Action::Run) << line.problem;
            // This compares addresses, so the parser has to point into the same table that
            // CommandSpecs() returns.
            EXPECT_EQ(line.command, &command);
            EXPECT_EQ(line.args, std::vector<std::string>{"x"});
            EXPECT_TRUE(line.device.simulateImage.has_value());
            EXPECT_EQ(line.device.serial, "S1");
        }
        EXPECT_EQ(*before.device.simulateImage, "a.img");
        EXPECT_EQ(before.device.simFaults, "busy-stuck");
        EXPECT_EQ(before.device.trace, std::optional<std::string>("tarvel-traffic.log"));
        EXPECT_TRUE(before.device.quiet);
        EXPECT_EQ(after.device.trace, std::optional<std::string>("t.log"));
        EXPECT_TRUE(after.device.slow);
    }
}

TEST_F(CliGrammar, DoubleDashEndsTheOptions) {
    for (const CommandSpec& command : CommandSpecs()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        // The first double dash is dropped and ends the options. What follows is passed on as it
        // stands, including the second double dash, so --help does not ask for help and -v starts
        // no trace.
        const ParsedCommandLine line = ParseCommandLine({name, "a", "--", "--help", "-v", "--"});
        EXPECT_EQ(line.action, ParsedCommandLine::Action::Run) << line.problem;
        EXPECT_EQ(line.args, (std::vector<std::string>{"a", "--help", "-v", "--"}));
        EXPECT_FALSE(line.device.trace.has_value());
    }
    // Taken as a file name, "--bogus-opt" is looked for and not found.
    const ToolRun run = tool({"rom-info", "--", "--bogus-opt"});
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_NE(run.err.find("--bogus-opt"), std::string::npos);
    expectUntouched();
}

TEST_F(CliGrammar, OptionsTakeTheirValuesEitherWayAndLettersJoin) {
    const struct {
        std::vector<std::string> args;
        // Commands get one fixed form: options first in the order typed, then the other arguments.
        // Letters become long names and "--sort=XROM" becomes two words, so "-yq sram --quick"
        // loses the q, which is a device option, and arrives as --yes --quick sram.
        std::vector<std::string> handed;  // what the command gets
    } cases[] = {
        {{"list", "--sort=XROM", "--desc"}, {"--sort", "XROM", "--desc"}},
        {{"list", "--desc", "--sort", "XROM"}, {"--desc", "--sort", "XROM"}},
        {{"upload", "a.rom", "-y", "flash", "3"}, {"--yes", "a.rom", "flash", "3"}},
        {{"memtest", "-yq", "sram", "--quick"}, {"--yes", "--quick", "sram"}},
        {{"mod-upload", "a.mod", "1", "--option=2", "sram"},
         {"--option", "2", "a.mod", "1", "sram"}},
        {{"disasm", "a.rom", "--base", "8", "--no-fat"}, {"--base", "8", "--no-fat", "a.rom"}},
        {{"download", "flash", "3", "-"}, {"flash", "3", "-"}},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, ParsedCommandLine::Action::Run) << line.problem;
        EXPECT_EQ(line.args, c.handed) << ::testing::PrintToString(c.args);
    }
    // A missing value and an empty one have different messages: "--serial" at the end lacks its
    // value, while "--serial=" has one that is empty. Fault names are checked while parsing, and
    // they are refused without --simulate.
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } wrong[] = {
        {{"list", "--sort"}, "--sort needs a value"},
        {{"--serial"}, "--serial needs a value"},
        {{"--serial=", "info"}, "--serial needs a serial number"},
        {{"info", "--simulate="}, "--simulate= needs an image file name"},
        {{"info", "--sim-fault=busy-stuck"}, "--sim-fault needs --simulate"},
        {{"info", "--simulate", "--sim-fault=nonsense"}, "nonsense"},
        {{"no-such-command"}, "unknown command \"no-such-command\""},
    };
    for (const auto& c : wrong) {
        const ParsedCommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, ParsedCommandLine::Action::Usage);
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
    }
}

TEST_F(CliGrammar, ToolHelpVersionAndNoCommand) {
    for (const std::string flag : {"--help", "-h", "help"}) {
        const ToolRun run = tool({flag});
        EXPECT_EQ(run.status, ExitOk);
        for (const CommandSpec& command : CommandSpecs()) {
            // The line break and two spaces before the name and the space after it keep a short
            // name from matching inside a longer one, such as upload in mod-upload.
            EXPECT_NE(run.out.find("\n  " + std::string(command.name) + " "), std::string::npos)
                << command.name;
        }
    }
    for (const std::string flag : {"--version", "-V"}) {
        EXPECT_EQ(tool({flag}).out, std::string("tarvel ") + TARVEL_VERSION + "\n");
    }
    // Without a command the usage text goes to the error stream, unlike the help that was asked
    // for. A device option alone is no command either, and it must not create the image.
    const ToolRun none = tool({});
    EXPECT_EQ(none.status, ExitUsage);
    EXPECT_EQ(none.err.rfind("Usage: tarvel", 0), 0u);
    EXPECT_EQ(tool({"--simulate=" + image_}).status, ExitUsage);
    expectUntouched();
}

}  // namespace
