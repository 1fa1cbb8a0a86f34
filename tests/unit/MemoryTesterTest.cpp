/*
 * Checks the pattern generator and the memory test built on it, which fills pages with the
 * generated words and compares them on reading back. The fixture runs the tester on a simulated
 * device, sets the mode for each run and judges it by the outcome, the report lines and the cells
 * left behind. Several tests run twice on purpose: a run that only tests relies on the pattern an
 * earlier fill left in memory. The report is therefore cleared between runs, so that old lines do
 * not count.
 */
#include <gtest/gtest.h>

#include "DiagBench.h"
#include "diag/MemoryTester.h"
#include "diag/PatternGenerator.h"
#include "model/TextHelpers.h"

namespace {

TEST(PatternGeneratorTest, FollowsTheCongruentialSequence) {
    PatternGenerator sram(0);
    // seed 1 -> 1 * 65535 >> 32 = 0; seed 134775814 -> 2056;
    EXPECT_EQ(sram.Next(), 0);
    EXPECT_EQ(sram.Next(), (std::uint64_t{134775814u} * 65535u) >> 32);
    // Start value 1 is one step ahead in the same sequence: its first seed is 1 * 134775813 + 1 =
    // 134775814, the second seed of start value 0, so its first word is 2056.
    PatternGenerator flash(1);
    const std::uint32_t seed = 134775813u + 1u;
    EXPECT_EQ(flash.Next(), (std::uint64_t{seed} * 65535u) >> 32);
}

class MemoryTesterTest : public DiagBench {
  protected:
    MemoryTesterTest() {
        // Connects the tester's hook to the scripted stop flag. Without it a stop during the SRAM
        // half would still be set when the FLASH half begins.
        tester.ClearStop = [this] { ui.stop = false; };
    }
    // Runs are quick unless told otherwise, which limits them to ROMs 0 and 1.
    WorkResult run(MemoryType memory, TestMode mode, bool quick = true) {
        tester.options.mode = mode;
        return tester.Test(ui, memory, quick);
    }
    MemoryTester tester{desk.link, desk.busy};
};

TEST_F(MemoryTesterTest, FillOnlyThenTestOnlyIsAllOkOnBothMemories) {
    for (MemoryType memory : {MemoryType::Sram, MemoryType::Flash}) {
        ui.events.clear();
        EXPECT_TRUE(run(memory, TestMode::FillOnly).done());
        EXPECT_TRUE(reportHas("  ROM Number 1 @01000  Writing"));
        EXPECT_FALSE(reportHas("Start testing"));
        ui.events.clear();
        // Passes only because the fill above left its pattern in place; nothing is written or
        // erased in between.
        EXPECT_TRUE(run(memory, TestMode::TestOnly).done());
        EXPECT_FALSE(reportHas("First Erase FLASH"));
        EXPECT_TRUE(reportHas("  ROM Number 1 @01000  Testing"));
        EXPECT_EQ(ui.report().back(), "ALL OK!");
    }
}

TEST_F(MemoryTesterTest, FillAndTestListsItsLinesInOrder) {
    EXPECT_TRUE(run(MemoryType::Flash, TestMode::FillAndTest).done());
    // Comparing the whole list also catches extra lines. Both pages are written before the first
    // is tested, so a write that spoils another page is noticed.
    EXPECT_EQ(ui.report(),
              (std::vector<std::string>{
                  "Start testing FLASH", "First Erase FLASH", "FLASH erased, now start test",
                  "  ROM Number 0 @00000  Writing", "  ROM Number 1 @01000  Writing",
                  "Start testing", "  ROM Number 0 @00000  Testing",
                  "  ROM Number 1 @01000  Testing", "Memory test ready", "ALL OK!"}));
}

TEST_F(MemoryTesterTest, TestOnlyLeavesFlashUnerased) {
    sim.setFlash(0x123, 0x4567);
    EXPECT_EQ(run(MemoryType::Flash, TestMode::TestOnly).outcome, WorkResult::Outcome::Failed);
    // The word survives, so this mode neither erased nor wrote the cell.
    EXPECT_EQ(sim.flash(0x123), 0x4567);
    EXPECT_EQ(ui.report().back(), "ERRORS FOUND!");
}

TEST_F(MemoryTesterTest, QuickFlashErasesOnlySectorZero) {
    sim.setFlash(0x10000, 0x1234);  // outside the first sector and the tested pages
    EXPECT_TRUE(run(MemoryType::Flash, TestMode::FillAndTest).done());
    // Erasing the whole chip would have left 0xFFFF here.
    EXPECT_EQ(sim.flash(0x10000), 0x1234);
}

TEST_F(MemoryTesterTest, FaultyCellsAreListedInDetailOrOncePerPage) {
    PatternGenerator pattern(0);
    std::uint16_t expected = 0;
    // The pattern runs on across pages without restarting, so the word for address 0x1023 is draw
    // number 0x1024, counted from page 0. Hence the inclusive bound.
    for (int i = 0; i <= 0x1023; ++i) expected = pattern.Next();
    // Bit 0 is stuck at the opposite of what the pattern needs, so this cell is certain to read
    // wrong: an expected word ending in 0 gets a 1.
    sim.faults().stuckSramCells[0x1023] = {0, (expected & 1) == 0};
    sim.faults().stuckSramCells[0x1024] = {15, true};
    sim.faults().stuckSramCells[0x1025] = {15, false};
    const std::uint16_t wrongBit0 = expected ^ 1;

    tester.options.detail = true;
    EXPECT_EQ(run(MemoryType::Sram, TestMode::FillAndTest).text, "ERRORS FOUND!");
    EXPECT_TRUE(reportHas("ERROR: $01023 $" + Hex4(wrongBit0) + "  should be $" + Hex4(expected)));
    EXPECT_FALSE(reportHas("Error found"));

    ui.events.clear();
    tester.options.detail = false;
    EXPECT_EQ(run(MemoryType::Sram, TestMode::TestOnly).text, "ERRORS FOUND!");
    // All the stuck cells lie in page 1, so without detail they share a single line, however many
    // of them fail.
    EXPECT_EQ(reportCount("Error found"), 1);
}

TEST_F(MemoryTesterTest, FlakyCellFailsOnceThenPasses) {
    sim.faults().flakyFlashCells[0x0800] = 1;
    tester.options.detail = true;
    EXPECT_EQ(run(MemoryType::Flash, TestMode::FillAndTest).text, "ERRORS FOUND!");
    ui.events.clear();
    // No new fill takes place, so passing now shows that the cell held the right word and only the
    // earlier read was wrong.
    EXPECT_TRUE(run(MemoryType::Flash, TestMode::TestOnly).done());
}

TEST_F(MemoryTesterTest, StopDuringTheSramHalfOfTestAllStillRunsFlash) {
    // STOP while each half writes its page 2.
    ui.onPendingEvents = [this] {
        if (ui.report().back() == "  ROM Number 2 @02000  Writing") ui.stop = true;
    };
    tester.options.mode = TestMode::FillAndTest;
    // It has to be the full test, since a quick one never reaches page 2.
    EXPECT_EQ(tester.TestBoth(ui, false).outcome, WorkResult::Outcome::Stopped);
    const auto lines = ui.report();
    const auto flashStart = std::ranges::find(lines, "Start testing FLASH");
    ASSERT_NE(flashStart, lines.end());
    // The report is split where FLASH starts, so that the counts below hold for each half
    // separately and one half cannot make up for the other.
    const std::vector<std::string> sramHalf(lines.begin(), flashStart);
    const std::vector<std::string> flashHalf(flashStart, lines.end());
    for (const auto& half : {sramHalf, flashHalf}) {
        EXPECT_EQ(std::ranges::count(half, "  ROM Number 2 @02000  Writing"), 1);
        EXPECT_EQ(std::ranges::count(half, "  ROM Number 3 @03000  Writing"), 0);
        EXPECT_EQ(std::ranges::count(half, "Test Interrupted"), 2);
        EXPECT_EQ(std::ranges::count(half, "ALL OK!"), 0);
        // A stop while filling ends the half before any page is tested.
        EXPECT_EQ(std::ranges::count(half, "  ROM Number 0 @00000  Testing"), 0);
    }
    EXPECT_EQ(flashHalf[1], "First Erase FLASH");
}

// A test that fills overwrites the memory: it asks first, default No, naming
// what is lost; answered No, the device is not touched. A test that only
// checks asks nothing.
TEST_F(MemoryTesterTest, FillAsksFirstNamingWhatIsLost) {
    const struct {
        const char* what;
        MemoryType memory;
        bool quick;
        // When set, TestBoth runs and the row's memory is not used.
        bool both;
        const char* loss;
    } cases[] = {
        {"quick SRAM", MemoryType::Sram, true, false, "SRAM pages 0 and 1 are overwritten"},
        {"full SRAM", MemoryType::Sram, false, false, "SRAM pages 0 to 127 are overwritten"},
        {"quick FLASH", MemoryType::Flash, true, false, "FLASH sector holding page 0 is erased"},
        {"full FLASH", MemoryType::Flash, false, false, "erases the whole FLASH chip"},
        {"Test ALL", MemoryType::Flash, false, true, "SRAM pages 0 to 127 are overwritten"},
    };
    // Address 0x20 lies in page 0, which every case below would fill or erase, so a changed word
    // betrays a run that went ahead despite the answer No.
    sim.setFlash(0x20, 0x1234);
    sim.setSram(0x20, 0x4321);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.events.clear();
        ui.answers = {false};
        sim.startWriteLog();
        tester.options.mode = TestMode::FillAndTest;
        const WorkResult result =
            c.both ? tester.TestBoth(ui, c.quick) : tester.Test(ui, c.memory, c.quick);
        EXPECT_EQ(result.outcome, WorkResult::Outcome::Refused);
        const ScriptedUi::Event* question = ui.last(ScriptedUi::Event::Confirm);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text, "ALL MEMORY WILL BE ERASED WITH FILL TESTS!");
        EXPECT_EQ(question->defaultAnswer, UiPort::Default::No);
        EXPECT_NE(question->detail.find(c.loss), std::string::npos) << question->detail;
        EXPECT_TRUE(sim.writtenBytes().empty());
    }
    EXPECT_EQ(sim.flash(0x20), 0x1234);
    EXPECT_EQ(sim.sram(0x20), 0x4321);
    ui.events.clear();
    // The result is ignored: these cells were never filled with the pattern, and only the absence
    // of a question matters.
    run(MemoryType::Sram, TestMode::TestOnly);
    EXPECT_TRUE(ui.confirmations().empty());
}

TEST_F(MemoryTesterTest, RefusedWhileOtherWorkHoldsTheDevice) {
    // Must stay in scope until the end of the test, as the device has to be held while the run is
    // tried.
    const auto hold = desk.busy.TryAcquire();
    EXPECT_EQ(run(MemoryType::Sram, TestMode::FillAndTest).outcome, WorkResult::Outcome::Refused);
    // The refusal comes before the first report line, so no test appears to have started.
    EXPECT_TRUE(ui.report().empty());
}

}  // namespace
