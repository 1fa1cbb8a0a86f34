/*
 * Runs the memory read, write and test commands on a simulated device with a scripted user
 * interface. Words go in through a command or straight into the simulator, and the checks look at
 * the printed dump, the simulator's SRAM or the last line of the report.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "DiagBench.h"
#include "cli/CliCommand.h"
#include "cli/MemReadCommand.h"
#include "cli/MemWriteCommand.h"
#include "cli/MemtestCommand.h"

namespace {

class CliDiagTest : public DiagBench {
  protected:
    // The recorded interface events are cleared along with both streams, so the last report line
    // belongs to this run.
    int run(int (*command)(DeviceDesk&, UiPort&, const std::vector<std::string>&, std::ostream&,
                           std::ostream&),
            const std::vector<std::string>& args) {
        out.str({});
        err.str({});
        ui.events.clear();
        return command(desk, ui, args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CliDiagTest, MemWriteThenMemReadShowsSixteenWordsALine) {
    // Numbers are hexadecimal, with or without a dollar sign. Two values from address 1F fill 1F
    // and 20, so ABCD ends up at 0x20.
    EXPECT_EQ(run(RunMemWrite, {"sram", "1F", "1234", "$abcd"}), ExitOk) << err.str();
    EXPECT_EQ(sim.sram(0x20), 0xABCD);
    for (std::uint32_t i = 0; i < 17; ++i) sim.setSram(0x10 + i, static_cast<std::uint16_t>(i));
    // The count is hexadecimal too: 11 means 17 words. Sixteen fill the first line and the last,
    // 0010, starts a second line at address 00020.
    EXPECT_EQ(run(RunMemRead, {"SRAM", "10", "11"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(),
              "00010 0000 0001 0002 0003 0004 0005 0006 0007 0008 0009 000A 000B 000C 000D 000E "
              "000F\n00020 0010\n");
}

TEST_F(CliDiagTest, BadArgumentsAreUsageErrors) {
    EXPECT_EQ(run(RunMemRead, {"rom", "0"}), ExitUsage);
    // SRAM addresses end at FFFFF, so 100000 is one too high. In the same way 10000 is one more
    // than a 16-bit word can hold.
    EXPECT_EQ(run(RunMemRead, {"sram", "100000"}), ExitUsage);
    EXPECT_EQ(run(RunMemWrite, {"sram", "0", "10000"}), ExitUsage);
    EXPECT_EQ(run(RunMemtest, {"sram", "--fill-only", "--test-only"}), ExitUsage);
}

TEST_F(CliDiagTest, MemtestAsksBeforeFillingAndFailsOnErrors) {
    // The scripted user answers no, so the test must end as failed with SRAM untouched. With --yes
    // the same command goes ahead despite this answer.
    ui.defaultAnswer = false;
    const std::uint16_t before = sim.sram(5);
    EXPECT_EQ(run(RunMemtest, {"sram", "--quick"}), ExitFailure);
    EXPECT_EQ(sim.sram(5), before);
    EXPECT_EQ(run(RunMemtest, {"sram", "--quick", "--yes"}), ExitOk);
    EXPECT_EQ(ui.report().back(), "ALL OK!");
    // The bad cell is added after a good run. --test-only leaves out the filling, so this run
    // checks against what the run before left in SRAM.
    sim.faults().badSramCells.insert(0x1001);
    EXPECT_EQ(run(RunMemtest, {"sram", "--quick", "--test-only", "--detail"}), ExitFailure);
    EXPECT_EQ(ui.report().back(), "ERRORS FOUND!");
}

}  // namespace
