/*
 * Checks the memory editor from the address arithmetic up to whole reads and writes. The first
 * tests call the navigation and parsing functions directly; the fixture tests drive Read, Navigate
 * and Write against a simulated device and a scripted UI, then compare the grid words, the
 * messages and the device's cells. Order matters in them: a successful Read supplies the words
 * that a Write starts from, and a failed Read blocks writing until another one succeeds.
 */
#include <gtest/gtest.h>

#include "DiagBench.h"
#include "diag/MemEditor.h"
#include "model/TextHelpers.h"

namespace {

struct MoveCase {
    MemEditMove move;
    std::uint32_t from;
    std::uint32_t to;
};

TEST(MemEditNavigationTest, MovesFollowTheTable) {
    // The 4K moves land on a 0x1000 boundary (0x12340 goes up to 0x13000, down to 0x11000), while
    // the 256 moves keep the lower digits (0x12340 to 0x12240). Up16 and Up256 stop at 0xFFF00,
    // where 256 words just reach 0xFFFFF; Up4K stops at 0xFF000.
    const MoveCase cases[] = {
        {MemEditMove::Down16, 0x100, 0x000},     {MemEditMove::Down16, 0x110, 0x100},
        {MemEditMove::Down16, 0x000, 0x000},     {MemEditMove::Up16, 0x12340, 0x12350},
        {MemEditMove::Up16, 0xFFF00, 0xFFF00},   {MemEditMove::Up16, 0xFFEF0, 0xFFF00},
        {MemEditMove::Up256, 0xFFE00, 0xFFF00},  {MemEditMove::Up256, 0xFFF00, 0xFFF00},
        {MemEditMove::Up256, 0xFFD00, 0xFFE00},  {MemEditMove::Down256, 0x100, 0x000},
        {MemEditMove::Down256, 0x0F0, 0x000},    {MemEditMove::Down256, 0x12340, 0x12240},
        {MemEditMove::Up4K, 0xFF000, 0xFF000},   {MemEditMove::Up4K, 0x12340, 0x13000},
        {MemEditMove::Up4K, 0xFE000, 0xFF000},   {MemEditMove::Down4K, 0x2000, 0x1000},
        {MemEditMove::Down4K, 0x12340, 0x11000}, {MemEditMove::Down4K, 0xFF0, 0x000},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(NavigateBase(c.move, c.from), c.to)
            << "move " << static_cast<int>(c.move) << " from " << Hex5(c.from);
    }
}

TEST(MemEditAddressTest, FieldIsMaskedOrRefused) {
    // The last hex digit is cleared, so a base starts on a multiple of 16. Text that is no number
    // gives no value, which keeps it distinct from address 0.
    EXPECT_EQ(MemEditor::ParseAddress("12345"), 0x12340u);
    EXPECT_EQ(MemEditor::ParseAddress(" ff"), 0xF0u);
    EXPECT_EQ(MemEditor::ParseAddress("zz"), std::nullopt);
    EXPECT_EQ(MemEditor::ParseAddress(""), std::nullopt);
}

class MemEditorTest : public DiagBench {
  protected:
    MemEditor editor{desk.link, desk.busy};

    // Gives the grid as cell texts, so that a test can change a few cells and hand the rest to
    // Write as they were read.
    MemEditor::CellTexts shownCells() const {
        MemEditor::CellTexts cells;
        for (int i = 0; i < MemEditor::kWords; ++i) cells[i] = Hex4(editor.GridWords()[i]);
        return cells;
    }
};

TEST_F(MemEditorTest, ReadShowsTheMaskedBaseAndItsWords) {
    // Multiples of 3 make all 256 words different, so a word taken from a wrong offset shows.
    for (std::uint32_t i = 0; i < 256; ++i)
        sim.setSram(0x12340 + i, static_cast<std::uint16_t>(i * 3));
    EXPECT_TRUE(editor.Read(ui, "12345").done());
    EXPECT_EQ(editor.AddressText(), "12340");
    ASSERT_TRUE(editor.HasWords());
    EXPECT_EQ(editor.GridWords()[0], 0);
    EXPECT_EQ(editor.GridWords()[255], 255 * 3);

    EXPECT_TRUE(editor.Navigate(ui, MemEditMove::Up16).done());
    EXPECT_EQ(editor.AddressText(), "12350");
    EXPECT_EQ(editor.GridWords()[0], 16 * 3);
}

TEST_F(MemEditorTest, WriteStoresTheCellsAndReadsThemBack) {
    editor.SetMemory(MemoryType::Flash);
    ASSERT_TRUE(editor.Read(ui, "3000").done());
    auto cells = shownCells();
    cells[0] = "1234";
    // Cell 17 is the second cell of the second row: 0x3000 + 17 = 0x3011. Three digits are enough
    // and are stored as 0x0ABC.
    cells[17] = "abc";
    EXPECT_TRUE(editor.Write(ui, "3000", cells).done());
    EXPECT_EQ(sim.flash(0x3000), 0x1234);
    EXPECT_EQ(sim.flash(0x3011), 0x0ABC);
    EXPECT_EQ(editor.GridWords()[17], 0x0ABC);
    EXPECT_TRUE(ui.warnings().empty());
}

TEST_F(MemEditorTest, BadInputIsRefusedWithoutTouchingTheDevice) {
    // Without this read the refusals below could come from missing words instead of from the bad
    // input.
    ASSERT_TRUE(editor.Read(ui, "100").done());
    struct Case {
        std::string address;
        int cell;
        std::string text;
        std::string named;  // part of the warning's detail
    };
    // With base 0x100, cell 0x23 is column 3 of row 0x100 + 0x20 = 0x120. The text 10000 is valid
    // hex but needs 17 bits.
    const Case cases[] = {
        {"zz", 0, "0", "\"zz\""},
        {"100", 0x23, "xyz", "$3 in row 00120"},
        {"100", 0xFF, "10000", "$F in row 001F0"},
    };
    for (const Case& c : cases) {
        auto cells = shownCells();
        cells[c.cell] = c.text;
        ui.events.clear();
        sim.startWriteLog();
        const WorkResult result = editor.Write(ui, c.address, cells);
        EXPECT_EQ(result.outcome, WorkResult::Outcome::Refused) << c.text;
        EXPECT_TRUE(sim.writtenBytes().empty()) << c.text;
        ASSERT_EQ(ui.events.size(), 1u);
        EXPECT_NE(ui.events[0].detail.find(c.named), std::string::npos) << ui.events[0].detail;
    }
    sim.startWriteLog();
    EXPECT_EQ(editor.Read(ui, "").outcome, WorkResult::Outcome::Refused);
    EXPECT_TRUE(sim.writtenBytes().empty());
}

TEST_F(MemEditorTest, FailedReadBlanksTheGridAndBlocksWrite) {
    ASSERT_TRUE(editor.Read(ui, "0").done());
    // Taken before the failure, because afterwards the grid has no words to copy.
    const auto cells = shownCells();
    sim.faults().failAfterWrites = sim.writeCount() + 3;
    EXPECT_EQ(editor.Read(ui, "0").outcome, WorkResult::Outcome::Failed);
    EXPECT_FALSE(editor.HasWords());
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"Memory read failed"});

    // The fault is switched off first, so the refused Write is due to the blank grid alone.
    sim.faults().failAfterWrites = -1;
    const std::uint16_t before = sim.sram(0);
    EXPECT_EQ(editor.Write(ui, "0", cells).outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(sim.sram(0), before);
    EXPECT_TRUE(editor.Read(ui, "0").done());
    EXPECT_TRUE(editor.CanWrite());
}

TEST_F(MemEditorTest, NotConnectedWarnsAndChangesNothing) {
    sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
    EXPECT_EQ(editor.Read(ui, "500").outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Tarv NOT CONNECTED?"});
    // The address asked for, 500, is not taken over when the read is refused.
    EXPECT_EQ(editor.AddressText(), "00000");
}

}  // namespace
