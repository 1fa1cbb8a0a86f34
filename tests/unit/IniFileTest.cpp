/*
 * Checks the parsing of numbers in settings, then the reading and saving of INI files on a real
 * disk. The file tests share one path: build an IniFile on a path in a fresh temporary folder,
 * read values with a default to fall back on, write some keys, call Save and compare the file byte
 * for byte. A write shows in the object's own reads at once but reaches the disk with Save, which
 * merges it into what the file holds by then. A save that fails must report a message with the
 * path and leave the disk as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>

#include "IniTempDir.h"
#include "OddFiles.h"
#include "model/FileIo.h"
#include "prefs/IniFile.h"
#include "prefs/IntegerText.h"

namespace {

// Entries in a folder, to spot a temporary file left behind by a save.
long EntryCount(const std::string& folder) {
    // A default-built directory_iterator is the end mark, so the distance is the number of
    // entries. Subfolders and links count as one entry each and are not entered.
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

TEST(IniIntegerText, ReadsDecimalAndPrefixedHexOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex is taken as a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is one past
    // INT_MAX and is refused. Blanks around the number are allowed, blanks inside it are not, and
    // hex digits without a prefix, as in "FF", give no value.
    const Case cases[] = {
        {"16", 16},
        {" 42\t", 42},
        {"-5", -5},
        {"+7", 7},
        {"$FF", 255},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"$123456789", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"FF", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(IniIntegerText, LeadingDigitsStopAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // A more lenient reading than ParseIntegerText: there is no failure result. Text that does not
    // start with a digit, even a sign or a blank, gives 0, and a number too large for the type
    // ends at INT_MAX instead of wrapping.
    const Case cases[] = {
        {"250ms", 250}, {"", 0},   {"x12", 0},     {"0012", 12},
        {"-5", 0},      {" 5", 0}, {"1000", 1000}, {"99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingDigitsValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(IniFile, MissingFileReadsDefaultsAndTheFirstSaveCreatesIt) {
    IniTempDir dir;
    // Neither sub nor sub/folder exists yet, so the save below has to create both before it can
    // write.
    const std::string path = dir.File("sub/folder/prog.INI");
    IniFile ini(path);

    // nullopt tells an absent key from one that is present but empty, which the typed reads with a
    // default cannot do.
    EXPECT_EQ(ini.ReadString("Communication", "USBTimeOut"), std::nullopt);
    EXPECT_EQ(ini.ReadInteger("Communication", "USBTimeOut", 1000), 1000);
    EXPECT_TRUE(ini.ReadBool("Disassembler", "XROM", true));

    ini.WriteInteger("Communication", "USBTimeOut", 250);
    ini.WriteBool("Disassembler", "XROM", false);
    ASSERT_TRUE(ini.Save().ok);

    // Sections and keys appear in the order of the first write, and a bool is stored as 0 or 1.
    EXPECT_EQ(IniTempDir::Read(path), "[Communication]\nUSBTimeOut=250\n[Disassembler]\nXROM=0\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(EntryCount(dir.File("sub/folder")), 1);  // no temporary file left
}

TEST(IniFile, NamesMatchWithoutRegardToCase) {
    IniTempDir dir;
    IniFile ini(dir.Write("a.INI",
                          "[disassembler]\n"
                          "SKIPNOPS = 0\n"
                          "  mnemonics=2  \n"
                          "[COMMUNICATION]\n"
                          "commspeed=$20\n"));

    // The default is the opposite of the stored value, so falling back to it by mistake would fail
    // the check.
    EXPECT_FALSE(ini.ReadBool("Disassembler", "SkipNOPs", true));
    EXPECT_EQ(ini.ReadInteger("Disassembler", "Mnemonics", 0), 2);
    // The hex prefix works in files too: $20 is 32, while the default is 16.
    EXPECT_EQ(ini.ReadInteger("Communication", "CommSpeed", 16), 32);
    // A key of another section is not found.
    EXPECT_EQ(ini.ReadString("Communication", "Mnemonics"), std::nullopt);
}

TEST(IniFile, ValuesReadAsTheirTypeOrGiveTheDefault) {
    IniTempDir dir;
    IniFile ini(dir.Write("a.INI",
                          "[S]\n"
                          "zero=0\n"
                          "one=1\n"
                          "two=2\n"
                          "minus=-1\n"
                          "word=abc\n"
                          "empty=\n"
                          "dup=first\n"
                          "dup=second\n"
                          "; note=7\n"
                          "[S]\n"
                          "late=9\n"));
    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // Any number other than 0 counts as true, -1 included. Text that is no number, an empty value
    // and an absent key give the default; "word" and "absent" are tried with both defaults to show
    // that the result follows it.
    const BoolCase bools[] = {
        {"zero", true, false},  {"one", false, true},   {"two", false, true},
        {"minus", false, true}, {"word", true, true},   {"word", false, false},
        {"empty", true, true},  {"absent", true, true}, {"absent", false, false},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(ini.ReadBool("S", c.key, c.defaultValue), c.expected) << c.key;
    }
    EXPECT_EQ(ini.ReadInteger("S", "word", 5), 5);
    // An empty value is still a value for ReadString, though ReadBool above treats it as missing.
    EXPECT_EQ(ini.ReadString("S", "empty"), "");
    // With a duplicate key the first line wins, just as the first of two equal sections does.
    EXPECT_EQ(ini.ReadString("S", "dup"), "first");
    EXPECT_EQ(ini.ReadString("S", "; note"), std::nullopt);  // a comment is no key
    EXPECT_EQ(ini.ReadString("S", "late"), std::nullopt);    // the first section counts
}

TEST(IniFile, WritingChangesOnlyTheKeysWrittenAndKeepsTheRest) {
    IniTempDir dir;
    // The text gathers what a save must carry over: a byte order mark, CR LF line ends, comments,
    // a blank line, an unknown key and a last line without a break.
    const std::string original =
        "\xEF\xBB\xBF; settings\r\n"
        "[Disassembler]\r\n"
        "SkipNOPs=1\r\n"
        "Unknown=keep me\r\n"
        "\r\n"
        "; communication follows\r\n"
        "[Communication]\r\n"
        "  USBTimeOut = 1000 \r\n"
        "[Other]\r\n"
        "x=1";
    const std::string path = dir.Write("a.INI", original);
    IniFile ini(path);

    ini.WriteBool("DISASSEMBLER", "SkipNOPS", false);  // existing key, other case
    ini.WriteInteger("Disassembler", "Mnemonics", 1);  // new key
    ini.WriteInteger("communication", "USBTimeOut", 500);
    // The CR LF inside the value is dropped on writing, giving "twolines"; kept, it would split
    // the value and leave "lines" as a line of its own.
    ini.WriteString("Other", "y", "two\r\nlines");       // new key after a last line without break
    ini.WriteInteger("UserInterface", "AutoVerify", 0);  // new section
    ASSERT_TRUE(ini.Save().ok);

    // A changed line is rebuilt whole, so it takes the spelling of the key as written and loses
    // the blanks around the equals sign. A new key goes after the last filled line of its section,
    // before the blank line, and a new section goes to the end. The added lines use the file's own
    // CR LF.
    const std::string expected =
        "\xEF\xBB\xBF; settings\r\n"
        "[Disassembler]\r\n"
        "SkipNOPS=0\r\n"
        "Unknown=keep me\r\n"
        "Mnemonics=1\r\n"
        "\r\n"
        "; communication follows\r\n"
        "[Communication]\r\n"
        "USBTimeOut=500\r\n"
        "[Other]\r\n"
        "x=1\r\n"
        "y=twolines\r\n"
        "[UserInterface]\r\n"
        "AutoVerify=0\r\n";
    EXPECT_EQ(IniTempDir::Read(path), expected);
    // The text in memory must equal the file after a save, or later reads and saves would start
    // from something else.
    EXPECT_EQ(ini.Text(), expected);

    // A second object reads from disk, which shows that the byte order mark and the rewritten
    // lines parse again.
    const IniFile reread(path);
    EXPECT_FALSE(reread.ReadBool("Disassembler", "SkipNOPs", true));
    EXPECT_EQ(reread.ReadString("Disassembler", "Unknown"), "keep me");
    EXPECT_EQ(reread.ReadInteger("Disassembler", "Mnemonics", 0), 1);
}

TEST(IniFile, ReloadDropsUnsavedChanges) {
    IniTempDir dir;
    IniFile ini(dir.Write("a.INI", "[S]\nk=1\n"));
    ini.WriteInteger("S", "k", 2);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 2);
    // Reload must also forget the pending write of k, not just reread the text; otherwise the
    // value 2 would still show.
    ini.Reload();
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
}

TEST(IniFile, SavingKeepsKeysAnotherObjectSavedMeanwhile) {
    IniTempDir dir;
    const std::string path = dir.Write("a.INI", "[S]\na=1\nb=1\n");
    // Both objects are built before either one saves, so each starts from a=1 and b=1.
    IniFile mainWindow(path);
    IniFile preferences(path);

    preferences.WriteInteger("S", "a", 2);
    ASSERT_TRUE(preferences.Save().ok);
    mainWindow.WriteInteger("S", "b", 3);  // this object still holds a=1
    // Writing the whole old text back would reset a to 1. The save has to apply just the pending
    // key b to the current file.
    ASSERT_TRUE(mainWindow.Save().ok);

    EXPECT_EQ(IniTempDir::Read(path), "[S]\na=2\nb=3\n");
    EXPECT_EQ(mainWindow.ReadInteger("S", "a", 0), 2);  // took the file's content
}

TEST(IniFile, SaveThroughALinkKeepsTheLinkAndThePermissions) {
    IniTempDir dir;
    namespace fs = std::filesystem;
    const std::string real = dir.Write("real.INI", "[S]\na=1\n");
    // Owner read and write alone differs from the usual mode of a new file, so a save that swaps
    // in a new file without copying the mode shows up.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(real, mode);
    const std::string link = dir.File("link.INI");
    fs::create_symlink(real, link);

    IniFile ini(link);
    ini.WriteInteger("S", "a", 2);
    ASSERT_TRUE(ini.Save().ok);

    // Replacing the path itself would turn the link into a plain file and leave the real one with
    // a=1.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(IniTempDir::Read(real), "[S]\na=2\n");
    EXPECT_EQ(fs::status(real).permissions(), mode);
    EXPECT_EQ(EntryCount(dir.Folder()), 2);  // the file and the link, nothing left over
}

TEST(IniFile, FailedWriteReportsAndLeavesNoPartialFile) {
    IniTempDir dir;
    // The INI's path is taken by a folder, which is never replaced.
    const std::string blocked = dir.File("blocked.INI");
    std::filesystem::create_directory(blocked);
    IniFile overFolder(blocked);
    overFolder.WriteInteger("S", "k", 1);
    const IniSaveResult result = overFolder.Save();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(blocked), std::string::npos) << result.message;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));
    EXPECT_EQ(EntryCount(dir.Folder()), 1);  // only the folder in the INI's place

    // The INI's folder cannot be made: a file stands where it should be.
    dir.Write("plain", "x");
    IniFile noFolder(dir.File("plain/prog.INI"));
    noFolder.WriteInteger("S", "k", 1);
    EXPECT_FALSE(noFolder.Save().ok);
}

// What is not a regular file reads as an empty profile at once (a FIFO does
// not wait for a writer) and is never replaced by a save.
TEST(IniFile, OnlyARegularFileIsReadOrReplaced) {
    IniTempDir dir;
    // The path has to be read, written to and saved without blocking, whatever kind of entry
    // stands there; the trace names the kind that failed.
    for (const OddFile& odd : OddFiles(dir.Folder(), ".INI")) {
        SCOPED_TRACE(odd.what);
        IniFile ini(odd.path.string());
        EXPECT_EQ(ini.Text(), "");
        ini.WriteInteger("S", "k", 1);
        const IniSaveResult saved = ini.Save();
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.message.find(odd.path.string()), std::string::npos) << saved.message;
    }
    // The FIFO must still be a FIFO after the failed save, not a regular file put in its place.
    EXPECT_EQ(std::filesystem::status(dir.File("fifo.INI")).type(),
              std::filesystem::file_type::fifo);
}

// The start-up check tells what Save would answer, without writing: why the
// file could not be read (the defaults stand in), or why it cannot be
// written; the Save that then fails the same way is marked as said already.
TEST(IniFile, CheckSaveForeseesTheFailureAndSaveRepeatsIt) {
    IniTempDir dir;
    const std::string readOnly = dir.Write("read-only.INI", "[S]\nk=1\n");
    ::chmod(readOnly.c_str(), 0444);
    dir.Write("plain", "x");
    // One byte above the size limit is the smallest file that must be refused; the semicolons make
    // it a single long comment.
    const std::string large = dir.Write("large.INI", std::string(MaxTextFileBytes + 1, ';'));
    // The two flags are separate: a read-only file loads normally and fails on saving alone, while
    // the other three cannot be read either.
    const struct {
        std::string path;
        bool readable;
    } cases[] = {
        {dir.File("folder.INI"), false},
        {readOnly, true},
        {large, false},
        {dir.File("plain/sub/prog.INI"), false},  // a file where a folder should be
    };
    // The table above holds just the path, so creating the folder here is early enough for the
    // loop.
    std::filesystem::create_directory(dir.File("folder.INI"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IniFile ini(c.path);
        EXPECT_EQ(ini.ReadProblem().empty(), c.readable) << ini.ReadProblem();
        const IniSaveResult check = ini.CheckSave();
        EXPECT_FALSE(check.ok);
        EXPECT_NE(check.message.find(c.path), std::string::npos) << check.message;
        // A changed value gives the save real content to write, so the unchanged file checked
        // below proves that the save was refused.
        ini.WriteInteger("S", "k", 2);
        const IniSaveResult saved = ini.Save();
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.message, check.message);
        // CheckSave has already given this message, so a caller can use the flag to avoid showing
        // it to the user twice.
        EXPECT_TRUE(saved.repeated);
    }
    EXPECT_EQ(IniTempDir::Read(readOnly), "[S]\nk=1\n");
    EXPECT_EQ(std::filesystem::file_size(large), MaxTextFileBytes + 1);

    // A missing file in a missing folder is the normal first start: there is no read problem, and
    // the check foresees a successful save.
    IniFile fine(dir.File("new/fine.INI"));
    EXPECT_TRUE(fine.ReadProblem().empty());
    EXPECT_TRUE(fine.CheckSave().ok);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new")));  // the check wrote nothing
}

}  // namespace
