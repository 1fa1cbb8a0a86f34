/*
 * Checks the parsers for system labels and XROM names, the use of system labels in a listing, and
 * the folder search that finds both files. The parser tests pass the text in directly and compare
 * lookups with a table, where a null name means that no entry may exist. The listing test runs a
 * tiny ROM image through the disassembler with different options. The last test writes real files
 * into a temporary folder to see which of several candidates wins and what is reported when one is
 * absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DisasmTestSupport.h"
#include "ScriptedUi.h"
#include "TempFolder.h"
#include "disasm/SystemLabelFile.h"
#include "disasm/XromNameFile.h"
#include "prefs/DataPath.h"

namespace fs = std::filesystem;

namespace {

TEST(SystemLabelFile, LookupsFollowTheFileOrderAndSections) {
    const SystemLabelFile file = SystemLabelFile::Parse(
        "; a comment line\r\n"
        "0A00 :Display\r\n"
        "0A12 FIRST  its own comment \r\n"
        "0A12 SECOND\r\n"
        "0A13 PLAIN\r\n"
        "\r\n"
        "1000 :Page one\r\n"
        "0A14 STILLDISP\r\n"
        "0A15:COLON\r\n"
        "a016 LOWER\r\n"
        "A016 UPPER\r\n"
        "0A17\r\n");
    // The section text stands in only where a line has no comment of its own. 0xA016 gets an empty
    // one because no section line in the text belongs to page A.
    const struct {
        int address;
        const char* name;  // nullptr: no entry
        const char* comment;
    } cases[] = {
        {0x0A12, "FIRST", "its own comment"},  // the first of two entries
        {0x0A13, "PLAIN", "Display"},          // the section's text
        {0x0A14, "STILLDISP", "Display"},      // a section of page 1 does not apply
        {0x0A15, "COLON", "Display"},          // the colon went with the number
        {0xA016, "UPPER", ""},                 // the lower-case line never matches
        {0x0A17, "", "Display"},
        {0x0A00, nullptr, ""},
        {0x1000, nullptr, ""},
        {0x0A18, nullptr, ""},
    };
    for (const auto& c : cases) {
        const SystemLabelFile::Entry* entry = file.Find(c.address);
        if (!c.name) {
            EXPECT_EQ(entry, nullptr) << std::hex << c.address;
            continue;
        }
        ASSERT_NE(entry, nullptr) << std::hex << c.address;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->comment, c.comment);
    }
    // Unlike Find, the page labels keep both entries for 0A12, in file order. The line without a
    // name, 0A17, is left out although Find returns it.
    std::vector<std::string> names;
    for (const auto& label : file.PageLabels()) names.push_back(label.name);
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND", "PLAIN", "STILLDISP", "COLON",
                                               "UPPER"}));
}

TEST(SystemLabelFile, PageLabelsAreLoadedEvenWhenCallTargetsGetNoNames) {
    LabelFiles labels;
    labels.systemLabels =
        SystemLabelFile::Parse("0000 :System\n0020 TARGET\n0020 LATER\n0030 Ignored\n");
    // Page 0: a call to 0x0020 and the word at 0x0020.
    RomImage image;
    image.fill(0x3E0);
    // The first word holds the low address byte shifted left by two, with 01 in the low bits: 0x20
    // becomes 0x80, then 0x081. The second word carries the high byte, here 0.
    image[0x010] = 0x081;  // ?NC XQ 0020
    image[0x011] = 0x000;
    DisasmOptions options = NoFat();
    options.basePage = 0;
    // The label at 0020 itself is printed in both rounds; only the naming of the call target
    // depends on mainFrame. Of the two names for 0020 the first is used.
    for (const bool mainFrame : {false, true}) {
        options.mainFrame = mainFrame;
        const std::vector<std::string> lines = Listing(image, options, labels);
        EXPECT_TRUE(HasLineStarting(lines, "TARGET      0020 3E0")) << mainFrame;
        EXPECT_EQ(LineAt(lines, "0010"),
                  mainFrame ? "            0010 081 000 ... ?NC XQ  TARGET  [0020]    ; System"
                            : "            0010 081 000 ... ?NC XQ  0020");
    }
    // A page from 10 on loads nothing; the lookup still names the call.
    options.basePage = 0xA;
    const std::vector<std::string> lines = Listing(image, options, labels);
    EXPECT_EQ(LineAt(lines, "A010"),
              "            A010 081 000 ... ?NC XQ  TARGET  [0020]    ; System");
}

TEST(XromNameFile, ModuleTextsComeFromTheLastModuleLineAbove) {
    const XromNameFile file = XromNameFile::Parse(
        "XROM 06,01 EARLY\n"
        "XROM 06 : Module six\n"
        "XROM 06,02 SIX2\n"
        "XROM 06,03 SIX3 own text\n"
        "XROM 06,02 DUPLICATE\n"
        "XROM 06 : Renamed\n"
        "XROM 06,04 SIX4\n"
        "XROM 07,01 SEVEN\n"
        "xrom 08,01 LOWER\n"
        "XROM 09,01 :NOTAFUNCTION\n"
        "XROM 09,02\n");
    // EARLY stands above any module line and gets no text, while SIX4 gets the later one, Renamed.
    // A module text applies only to its own number, so SEVEN has none. The colon turns the 09,01
    // line into a module line: it makes no entry, but its text goes to 09,02. For 06,02 the first
    // of two entries wins.
    const struct {
        int x;
        int f;
        const char* name;  // nullptr: no entry
        const char* module;
    } cases[] = {
        {6, 1, "EARLY", ""},       {6, 2, "SIX2", "Module six"}, {6, 3, "SIX3", "own text"},
        {6, 4, "SIX4", "Renamed"}, {7, 1, "SEVEN", ""},          {8, 1, nullptr, ""},
        {9, 1, nullptr, ""},       {9, 2, "", "NOTAFUNCTION"},   {6, 5, nullptr, ""},
    };
    for (const auto& c : cases) {
        const XromNameFile::Entry* entry = file.Find(c.x, c.f);
        if (!c.name) {
            EXPECT_EQ(entry, nullptr) << c.x << "," << c.f;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.x << "," << c.f;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->module, c.module);
    }
}

TEST(DataPath, FoldersInLookupOrder) {
    // The program's folder is used as it is, while the other folders get tarvel-manager appended.
    // In the shared list "/a:relative::/b/" only the absolute pieces /a and /b survive, and the
    // trailing slash is not doubled. A relative user data folder is dropped in the same way.
    const struct {
        DataPathEnvironment env;
        std::vector<std::string> folders;
    } cases[] = {
        {{"/opt/tm", "", "/home/u", ""},
         {"/opt/tm", "/home/u/.local/share/tarvel-manager", "/usr/local/share/tarvel-manager",
          "/usr/share/tarvel-manager"}},
        {{"/opt/tm", "/data", "/home/u", "/a:relative::/b/"},
         {"/opt/tm", "/data/tarvel-manager", "/a/tarvel-manager", "/b/tarvel-manager"}},
        {{"", "relative", "", "/x"}, {"/x/tarvel-manager"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> folders;
        for (const fs::path& folder : DataFolders(c.env)) folders.push_back(folder.string());
        EXPECT_EQ(folders, c.folders);
    }
}

TEST(DataPath, FindsTheFirstFileAndLoadsTheLabelFiles) {
    TempFolder temp;
    const fs::path program = temp.File("bin");
    const fs::path home = temp.File("home");
    const fs::path shared = temp.File("share");
    // The streams below create files but not folders, so the folders must exist first. Each
    // unnamed stream is closed at the end of its statement, which puts the text on disk before the
    // lookup.
    fs::create_directories(program);
    fs::create_directories(home / "tarvel-manager");
    fs::create_directories(shared / "tarvel-manager");
    std::ofstream(home / "tarvel-manager" / "XROM.TXT") << "XROM 05,01 HOME\n";
    std::ofstream(shared / "tarvel-manager" / "XROM.TXT") << "XROM 05,01 SHARED\n";
    // UTF-8 text is taken to the program's code page.
    std::ofstream(shared / "tarvel-manager" / "SYSTEMLABELS.TXT") << "0100 CAF\xC3\x89\n";
    const DataPathEnvironment env{program.string(), home.string(), "", shared.string()};
    EXPECT_EQ(FindDataFile("XROM.TXT", env), home / "tarvel-manager" / "XROM.TXT");

    ScriptedUi ui;
    LabelFiles files = LoadLabelFiles(env, ui);
    EXPECT_TRUE(ui.warnings().empty());
    // The pointers are dereferenced next, so a missing file has to end the test here.
    ASSERT_TRUE(files.xromNames && files.systemLabels);
    EXPECT_EQ(files.xromNames->Find(5, 1)->name, "HOME");
    // The bytes C3 89 are UTF-8 for U+00C9, which is the single byte C9 in the loaded name.
    EXPECT_EQ(files.systemLabels->Find(0x0100)->name, "CAF\xC9");

    // The program's own folder comes first; without SYSTEMLABELS.TXT a warning.
    std::ofstream(program / "XROM.TXT") << "XROM 05,01 BESIDE\n";
    fs::remove(shared / "tarvel-manager" / "SYSTEMLABELS.TXT");
    files = LoadLabelFiles(env, ui);
    EXPECT_EQ(files.xromNames->Find(5, 1)->name, "BESIDE");
    // A missing label file leaves only its own pointer empty; the XROM names are loaded all the
    // same.
    EXPECT_FALSE(files.systemLabels);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"SYSTEMLABELS.TXT not found"});
}

}  // namespace
