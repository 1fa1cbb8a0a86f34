/*
 * Exercises ReadSrFile and WriteSrFile on files in temporary folders. Reads start from a set
 * filled by OldSet, so an entry the reader left alone can be told from one it filled. FileResult
 * carries the number of registers taken and, when a read fails, a message that names the file.
 * Writes are checked by the text on disk or by reading the file back.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "model/SrFile.h"

namespace {

// A set whose every register and comment is recognisably "old".
SrSet OldSet() {
    SrSet set;
    for (int i = 0; i < SrSetSize; ++i) {
        // Entry 0 becomes 0x100 and entry 63 becomes 0x13F. None equals 0x3FF, the value in a
        // fresh SrSet, so an entry that was merely reset shows up too.
        set.SrValues[i] = static_cast<SettingsRegister>(0x100 + i);
        set.SrComments[i] = "old " + std::to_string(i);
    }
    return set;
}

TEST(SrFile, ValueLines) {
    const std::string longComment(150, 'c');
    const struct {
        const char* name;
        std::string line;
        // 1 when the line fills entry 0, 0 when it is skipped. A skipped line leaves the value and
        // comment at OldSet's 0x100 and "old 0".
        int count;
        SettingsRegister value;
        std::string comment;
    } cases[] = {
        {"written form", "2C5  -- Printer", 1, 0x2C5, "Printer"},
        {"no comment text", "3FF  -- ", 1, 0x3FF, ""},
        {"value only", "2C5", 1, 0x2C5, ""},
        {"text without dashes", "2C5 some text", 1, 0x2C5, ""},
        {"dashes at end of line", "2C5 --", 1, 0x2C5, ""},
        {"later digits lower case", "1ab  -- x", 1, 0x1AB, "x"},
        {"16-bit value kept unmasked", "FFFF  -- erased", 1, 0xFFFF, "erased"},
        {"comment cut at 100", "001  -- " + longComment, 1, 0x001, longComment.substr(0, 100)},
        {"lower-case first digit", "ac5  -- skipped", 0, 0x100, "old 0"},
        {"leading blank", " 2C5  -- skipped", 0, 0x100, "old 0"},
        {"text line", "Settings of my calculator", 0, 0x100, "old 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SrSet set = OldSet();
        const FileResult read = ReadSrFile(folder.Write("a.sr", c.line + "\r\n"), set);
        // A file whose only line is no value line holds no register at all.
        EXPECT_EQ(read.ok(), c.count > 0) << read.message;
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(set.SrValues[0], c.value);
        // A value line without comment text still clears the old comment; it does not keep "old
        // 0".
        EXPECT_EQ(set.SrComments[0], c.comment);
        EXPECT_EQ(set.SrValues[1], 0x101);
        EXPECT_EQ(set.SrComments[1], "old 1");
    }
}

TEST(SrFile, SkipsOtherLinesAndStopsAfter64Registers) {
    TempFolder folder;
    std::string text = "Header text\r\n\r\n; comment line\r\n";
    // The numbers are written in decimal, one value line each. The first 64 fill the set, so the
    // lines "64" to "69" go unused and the last entry gets 0x63.
    for (int i = 0; i < 70; ++i) text += std::to_string(i) + "\n";  // LF-only lines too
    SrSet set = OldSet();
    const FileResult read = ReadSrFile(folder.Write("a.sr", text), set);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.count, 64);
    EXPECT_EQ(set.SrValues[0], 0x0);
    EXPECT_EQ(set.SrValues[10], 0x10);  // "10" read as hexadecimal
    EXPECT_EQ(set.SrValues[63], 0x63);
}

TEST(SrFile, FileWithoutValueLineIsRefused) {
    for (const std::string text : {"", "\r\n\r\n", "; nothing but comments\r\n-- x\r\n"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        SrSet set = OldSet();
        // Finding no value line is a failure with a message, whereas a file with even one value
        // line reads successfully with a smaller count.
        const FileResult read = ReadSrFile(folder.Write("empty.sr", text), set);
        EXPECT_EQ(read.count, 0);
        EXPECT_NE(read.message.find("holds no register value"), std::string::npos);
        EXPECT_NE(read.message.find("empty.sr"), std::string::npos);
        EXPECT_EQ(set.SrValues[0], 0x100);
    }
}

TEST(SrFile, ShortFileLeavesLaterRegistersAlone) {
    TempFolder folder;
    SrSet set = OldSet();
    EXPECT_EQ(ReadSrFile(folder.Write("a.sr", "000  -- a\r\n001  -- b\r\n"), set).count, 2);
    EXPECT_EQ(set.SrComments[1], "b");
    EXPECT_EQ(set.SrValues[2], 0x102);
    EXPECT_EQ(set.SrComments[2], "old 2");
}

TEST(SrFile, ValueAboveFFFFStopsAtThatLine) {
    TempFolder folder;
    SrSet set = OldSet();
    const FileResult read = ReadSrFile(
        folder.Write("bad.sr", "Title\r\n0C5  -- a\r\n12345  -- b\r\n1C5  -- c\r\n"), set);
    EXPECT_EQ(read.count, 1);
    EXPECT_NE(read.message.find("line 3"), std::string::npos) << read.message;
    EXPECT_NE(read.message.find("bad.sr"), std::string::npos) << read.message;
    EXPECT_EQ(set.SrValues[0], 0x0C5);
    EXPECT_EQ(set.SrComments[0], "a");
    EXPECT_EQ(set.SrValues[1], 0x101);  // neither the bad line nor any later one is used
    EXPECT_EQ(set.SrComments[1], "old 1");
}

// A file beyond any set's size (blank lines that cost memory when split) is
// refused whole; one just within the limit still reads.
TEST(SrFile, OversizedFileIsRefusedAndFillsNothing) {
    TempFolder folder;
    const std::string values = "0C5  -- a\r\n1C5  -- b\r\n";
    // The two value lines take 22 bytes and line feeds fill the rest, so this text is exactly
    // MaxTextFileBytes long. One more line feed, added below, puts it over the limit.
    const std::string fits = values + std::string(MaxTextFileBytes - values.size(), '\n');
    SrSet set = OldSet();
    EXPECT_EQ(ReadSrFile(folder.Write("fits.sr", fits), set).count, 2);

    // The first read changed entries 0 and 1, so the set is refilled before checking that nothing
    // is touched.
    set = OldSet();
    const FileResult read = ReadSrFile(folder.Write("big.sr", fits + "\n"), set);
    EXPECT_EQ(read.count, 0);
    EXPECT_NE(read.message.find("big.sr"), std::string::npos) << read.message;
    EXPECT_NE(read.message.find("too large"), std::string::npos) << read.message;
    EXPECT_EQ(set.SrValues, OldSet().SrValues);
}

TEST(SrFile, MissingFileIsReported) {
    TempFolder folder;
    SrSet set = OldSet();
    const FileResult read = ReadSrFile(folder.File("none.sr"), set);
    EXPECT_EQ(read.count, 0);
    EXPECT_NE(read.message.find("none.sr"), std::string::npos) << read.message;
    EXPECT_EQ(set.SrValues, OldSet().SrValues);
}

TEST(SrFile, WritesSixtyFourCrLfLines) {
    TempFolder folder;
    SrSet set;
    set.SrValues[0] = 0x2C5;
    set.SrComments[0] = "Printer";
    // CR and LF each turn into one blank, giving "two  lines". Written as they are, they would
    // spread one register over two lines of the file.
    set.SrComments[1] = "two\r\nlines";
    const FileResult written = WriteSrFile(folder.File("a.sr"), set.SrValues, set.SrComments);
    ASSERT_TRUE(written.ok()) << written.message;
    EXPECT_EQ(written.count, 64);
    const std::string text = folder.Read("a.sr");
    // The first 47 bytes are three lines: 17 with "Printer", 20 with the two-blank comment and 10
    // without a comment.
    EXPECT_EQ(text.substr(0, 47), "2C5  -- Printer\r\n3FF  -- two  lines\r\n3FF  -- \r\n");
    EXPECT_EQ(text.size(), 17u + 20u + 62u * 10u);
}

TEST(SrFile, RoundTripKeepsValuesAndComments) {
    TempFolder folder;
    SrSet set;
    for (int i = 0; i < SrSetSize; ++i) {
        // Entry 17 gets 1037 (0x40D) and entry 63 gets 3843 (0xF03), so values above 0x3FF must
        // survive too. No product reaches 0x1000, so all values differ.
        set.SrValues[i] = static_cast<SettingsRegister>(i * 61 % 0x1000);
        // The trailing dashes must not be taken for the separator, and the bytes outside ASCII
        // must come back unchanged.
        set.SrComments[i] = i % 3 == 0 ? "" : "Reg " + std::to_string(i) + " \xE9t\xE9 --";
    }
    // 100 characters is the longest comment that ReadSrFile returns uncut.
    set.SrComments[5] = std::string(100, 'x');
    ASSERT_TRUE(WriteSrFile(folder.File("r.sr"), set.SrValues, set.SrComments).ok());
    SrSet back = OldSet();
    EXPECT_EQ(ReadSrFile(folder.File("r.sr"), back).count, 64);
    EXPECT_EQ(back.SrValues, set.SrValues);
    EXPECT_EQ(back.SrComments, set.SrComments);
}

TEST(SrFile, RewriteReplacesTheWholeFile) {
    TempFolder folder;
    // The old content is longer than the 640 bytes written next, so any of it left over would show
    // in the size.
    folder.Write("a.sr", std::string(5000, 'Z'));
    SrSet set;
    ASSERT_TRUE(WriteSrFile(folder.File("a.sr"), set.SrValues, set.SrComments).ok());
    EXPECT_EQ(folder.Read("a.sr").size(), 64u * 10u);
    // The rewrite must leave no second file beside a.sr.
    EXPECT_EQ(folder.EntryCount(), 1);
}

}  // namespace
