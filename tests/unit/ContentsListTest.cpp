/*
 * Checks the table of ROMs found in the device's memories, both the sorting, finding and selecting
 * of its rows and the making of a ROM's name from the words read. The list remembers its last sort
 * column and direction, so what a click does depends on the calls before it. The name functions
 * work on plain words and need no device: ListedMcodeName reads backwards from the word just below
 * a ROM's first entry, ListedUserCodeName reads forwards from the entry itself. Both return
 * kNoNameFound when the words do not form a name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler/ContentsList.h"
#include "handler/ContentsName.h"

namespace {

// The tag must be a valid one such as "FL-003", because the parsed result is dereferenced without
// a test. It gives the row its location and is also the text of its last cell.
ContentsRow MakeRow(const std::string& xrom, const std::string& name, const std::string& tag) {
    ContentsRow row = ContentsRow::At(*ParseRomLocationTag(tag));
    row.cells = {xrom, name, "ABCD", "010", tag};
    return row;
}

std::vector<std::string> Column(const ContentsList& list, int column) {
    std::vector<std::string> texts;
    for (const ContentsRow& row : list.Rows()) texts.push_back(row.Text(column));
    return texts;
}

// --- Sorting and lookup -------------------------------------------------------

TEST(ContentsListSort, ClicksOnOneColumnAlternateAscendingAndDescending) {
    ContentsList list;
    list.AddRow(MakeRow("005", "b", "FL-003"));
    list.AddRow(MakeRow("026", "a", "SR-001"));
    list.AddRow(MakeRow("010", "c", "FL-000"));
    list.AddRow(MakeRow("999", "B", "SR-063"));
    const std::vector<std::string> ascending = {"FL-000", "FL-003", "SR-001", "SR-063"};
    const std::vector<std::string> descending = {"SR-063", "SR-001", "FL-003", "FL-000"};

    list.SortClicked(ContentsRow::Location);
    EXPECT_EQ(Column(list, ContentsRow::Location), ascending);
    list.SortClicked(ContentsRow::Location);
    EXPECT_EQ(Column(list, ContentsRow::Location), descending);
    list.SortClicked(ContentsRow::Location);
    EXPECT_EQ(Column(list, ContentsRow::Location), ascending);

    // Another column always starts ascending, by character codes (upper case
    // before lower case).
    list.SortClicked(ContentsRow::Location);
    // The click before this one left Location descending, so an ascending result shows that the
    // direction is not carried over to a new column.
    list.SortClicked(ContentsRow::Name);
    EXPECT_EQ(Column(list, ContentsRow::Name), (std::vector<std::string>{"B", "a", "b", "c"}));
    list.SortClicked(ContentsRow::Xrom);
    EXPECT_EQ(Column(list, ContentsRow::Xrom),
              (std::vector<std::string>{"005", "010", "026", "999"}));
    EXPECT_EQ(list.PreviousSortColumn(), ContentsRow::Xrom);

    // Asked for directly, either order comes at once, from any state, and a
    // following click goes on from there.
    list.SortBy(ContentsRow::Location, true);
    EXPECT_EQ(Column(list, ContentsRow::Location), descending);
    // Unlike a click, a repeated SortBy does not turn the order round.
    list.SortBy(ContentsRow::Location, true);
    EXPECT_EQ(Column(list, ContentsRow::Location), descending);
    list.SortClicked(ContentsRow::Location);
    EXPECT_EQ(Column(list, ContentsRow::Location), ascending);
    list.SortBy(ContentsRow::Location, false);
    EXPECT_EQ(Column(list, ContentsRow::Location), ascending);
    list.SortClicked(ContentsRow::Location);
    EXPECT_EQ(Column(list, ContentsRow::Location), descending);
}

TEST(ContentsListSort, RowsKeepTheirSelectionWhenSorted) {
    ContentsList list;
    list.AddRow(MakeRow("001", "x", "SR-002"));
    list.AddRow(MakeRow("002", "y", "FL-001"));
    list.SetSelected(0, true);
    list.SortClicked(ContentsRow::Location);
    // Selection belongs to the row and not to its index: SR-002 was selected at index 0 and now
    // stands at 1, behind FL-001.
    ASSERT_EQ(list.SelectedRows(), std::vector<std::size_t>{1});
    EXPECT_EQ(list.Row(1).Text(ContentsRow::Location), "SR-002");
}

TEST(ContentsListFind, FindsThePagesRowInThePresentOrder) {
    ContentsList list;
    list.AddRow(MakeRow("001", "ONE", "FL-001"));
    list.AddRow(MakeRow("002", "TWO", "SR-005"));
    // Two rows share the name "TWO", so only the location can tell them apart.
    list.AddRow(MakeRow("003", "TWO", "SR-006"));

    EXPECT_EQ(list.FindRow({MemoryType::Sram, 5}), 1u);
    EXPECT_EQ(list.FindRow({MemoryType::Flash, 1}), 0u);
    list.SortClicked(ContentsRow::Location);
    list.SortClicked(ContentsRow::Location);  // descending: SR-006 first
    EXPECT_EQ(list.FindRow({MemoryType::Sram, 6}), 0u);
    EXPECT_EQ(list.FindRow({MemoryType::Sram, 5}), 1u);

    // The page and its memory both count.
    EXPECT_FALSE(list.FindRow({MemoryType::Flash, 5}));
    EXPECT_FALSE(list.FindRow({MemoryType::Sram, 1}));
}

TEST(ContentsListSelection, SelectOnlyLeavesOneRowOrNone) {
    ContentsList list;
    for (const char* tag : {"FL-001", "FL-002", "FL-003"}) list.AddRow(MakeRow("001", "N", tag));
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    list.SetSelected(7, true);  // beyond the rows: ignored
    EXPECT_EQ(list.SelectedRows(), (std::vector<std::size_t>{0, 2}));
    // Replaces the selection of rows 0 and 2 instead of adding to it.
    list.SelectOnly(1);
    EXPECT_EQ(list.SelectedRows(), std::vector<std::size_t>{1});
    list.SelectOnly(std::nullopt);
    EXPECT_TRUE(list.SelectedRows().empty());
}

// --- Names from the words read ------------------------------------------------

// Display codes of a text: A..Z are 1..26.
std::vector<std::uint16_t> Below(const std::string& name, std::size_t window) {
    // Stored backwards: the first character at entry - 1 (the last element).
    std::vector<std::uint16_t> words(window, 0x020);
    // The test against window keeps the index from running below zero when the name is longer than
    // the words available.
    for (std::size_t i = 0; i < name.size() && i < window; ++i) {
        words[window - 1 - i] = static_cast<std::uint16_t>(name[i] - 'A' + 1);
    }
    // Marks the last character, which has the lowest address. Below("AB", 5) puts 0x001 in
    // words[4] and 0x082 in words[3]. A name that does not fit gets no mark, as its last character
    // is not in the window.
    if (!name.empty() && name.size() <= window) words[window - name.size()] |= 0x080;
    return words;
}

TEST(ContentsName, McodeNamesEndOnTheMarkedWordWithinNineteenWords) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> below;
        std::string expected;
    };
    std::vector<std::uint16_t> zero = Below("ABCDE", 20);
    // Character i is at 19 - i, so the third one, C, is at index 17.
    zero[17] = 0;  // third character
    std::vector<std::uint16_t> wide = Below("ABCDE", 20);
    // This is the code 2 of B with a bit set above the ten that a word may use.
    wide[18] = 0x402;
    std::vector<std::uint16_t> unmarked(20, 0x001);
    // The 19 and 20 character cases mark the limit: with 20 the end mark is present in the window
    // but comes one word too late.
    const Case cases[] = {
        {"short name", Below("MATH", 20), "MATH"},
        {"19 characters", Below("ABCDEFGHIJKLMNOPQRS", 20), "ABCDEFGHIJKLMNOPQRS"},
        {"20 characters, marked at the last word", Below("ABCDEFGHIJKLMNOPQRST", 20), kNoNameFound},
        {"no mark within 20 words", unmarked, kNoNameFound},
        {"zero word", zero, kNoNameFound},
        {"word above 3FFh", wide, kNoNameFound},
        // Entry 5 of page 0: only words 0..4 exist.
        {"page start, marked at address 0", Below("ABCDE", 5), "ABCDE"},
        {"page start, shorter name", Below("AB", 5), "AB"},
        {"page start, no mark", std::vector<std::uint16_t>(5, 0x003), kNoNameFound},
        {"page start, entry 1", Below("Q", 1), "Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListedMcodeName(c.below), c.expected) << c.what;
    }
}

TEST(ContentsName, UserCodeNamesNeedBothLabelMarks) {
    struct Case {
        const char* what;
        std::uint16_t start, text;
        std::string expected;
    };
    // A label needs 1Cxh in the first word, where x is free, and 0Fnh in the third. n also counts
    // the word before the characters, so the name has n - 1 of them: 0F4h gives "ABC" and 0F2h
    // gives "A". For n = 0 the count must stop at zero and not wrap round.
    const Case cases[] = {
        {"ABC", 0x1C0, 0x0F4, "LBL \"ABC\" (User Code)"},
        {"any 1Cx start, one character", 0x1CF, 0x0F2, "LBL \"A\" (User Code)"},
        {"n = 1: no characters", 0x1C5, 0x0F1, "LBL \"\" (User Code)"},
        {"n = 0: no characters", 0x1C5, 0x0F0, "LBL \"\" (User Code)"},
        {"no line start", 0x1B0, 0x0F4, kNoNameFound},
        {"no text byte", 0x1C0, 0x0E4, kNoNameFound},
        {"bits above the byte", 0x3C0, 0x0F4, kNoNameFound},
    };
    for (const Case& c : cases) {
        // All cases hold the same characters A, B and C from words[4] on, so only n decides how
        // many are taken.
        std::array<std::uint16_t, kNameWords> words{};
        words[0] = c.start;
        words[1] = 0x000;
        words[2] = c.text;
        words[3] = 0x000;
        words[4] = 'A';
        words[5] = 'B';
        words[6] = 'C';
        EXPECT_EQ(ListedUserCodeName(words), c.expected) << c.what;
    }
}

TEST(ContentsName, FirstEntryTakesTheLowBytesOfBothWords) {
    EXPECT_EQ(FirstEntryOffset(0x012, 0x034), 0x1234u);
    // The first word's low byte is 0, so the user code mark 200h must not leak into the offset.
    EXPECT_EQ(FirstEntryOffset(0x200, 0x0C0), 0x00C0u);
    EXPECT_EQ(FirstEntryOffset(0x3FF, 0x3FF), 0xFFFFu);
    // 200h is the smallest value with the mark set, and 1FFh has every lower bit set without it.
    EXPECT_TRUE(IsUserCodeEntry(0x200));
    EXPECT_FALSE(IsUserCodeEntry(0x1FF));
}

}  // namespace
