/*
 * Tests the commands that create, extend, list, unpack and shorten MOD files, by running them on
 * files in a temporary folder. A typical test builds a module from helper records or with the new
 * and add commands, runs the command under test, then decodes the bytes on disk again. The failing
 * runs matter as much: a refused command must leave the module as it was and create no output
 * file. Commands that change a module keep the former content in a .bak file, while the info
 * command only reads and makes none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ModTestFiles.h"
#include "TempFolder.h"
#include "cli/CliCommand.h"
#include "cli/ModAddCommand.h"
#include "cli/ModDeleteCommand.h"
#include "cli/ModExtractCommand.h"
#include "cli/ModInfoCommand.h"
#include "cli/ModNewCommand.h"
#include "model/RomAnalysis.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

class CliMod : public ::testing::Test {
  protected:
    // Both streams are emptied first, so out and err hold the text of the latest command only.
    // Check them before the next Run.
    int Run(Command command, const std::vector<std::string>& args) {
        out.str({});
        err.str({});
        return command(args, out, err);
    }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Only forms the name and creates nothing, so it also serves for outputs and for files that
    // must be missing.
    std::string Path(const std::string& name) const { return folder.File(name).string(); }
    std::string WriteMod(const std::string& name, const std::string& bytes) {
        return folder.Write(name, bytes).string();
    }

    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CliMod, NewWritesTheEmptyHeaderAndReplacesOnlyWithYes) {
    const std::string name = Path("new.mod");
    EXPECT_EQ(Run(ModNewCommand, {name}), ExitOk);
    EXPECT_EQ(folder.Read("new.mod"), EncodeModHeader(NewModHeader()));
    // A new module is the header alone, 729 bytes with no page records behind it.
    EXPECT_EQ(folder.Read("new.mod").size(), 729u);

    // Replaces the module with a short marker text, so that any write by the refused command would
    // be noticed.
    folder.Write("new.mod", "keep");
    EXPECT_EQ(Run(ModNewCommand, {name}), ExitFailure);
    EXPECT_NE(err.str().find("--yes"), std::string::npos);
    EXPECT_EQ(folder.Read("new.mod"), "keep");
    EXPECT_EQ(Run(ModNewCommand, {"--yes", name}), ExitOk);
    EXPECT_EQ(folder.Read("new.mod").size(), 729u);

    // One file name is required: none and two are both usage errors.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"a.mod", "b.mod"}}) {
        EXPECT_EQ(Run(ModNewCommand, args), ExitUsage);
    }
}

TEST_F(CliMod, AddAppendsRomFilesAsPages) {
    const std::string mod = Path("add.mod");
    ASSERT_EQ(Run(ModNewCommand, {mod}), ExitOk);
    ASSERT_TRUE(WriteRomFile(folder.File("a.rom"), NamedRom("ALPHA", 3)).ok());
    ASSERT_TRUE(WriteRomFile(folder.File("b.rom"), NamedRom("BETA", 4)).ok());
    EXPECT_EQ(Run(ModAddCommand, {mod, Path("a.rom"), Path("b.rom")}), ExitOk) << err.str();
    // One line per added file: its page number in the module and the ROM name found in the image.
    EXPECT_EQ(OutLines(), (std::vector<std::string>{"001\tALPHA", "002\tBETA"}));
    const std::string bytes = folder.Read("add.mod");
    EXPECT_EQ(RecordNames(bytes), (std::vector<std::string>{"ALPHA", "BETA"}));
    EXPECT_EQ(DecodeModHeader(bytes).NumPages, 2);
    // Page numbers start at 1, so this is the record of b.rom, the last one added.
    const ModPage second = DecodeModPage(std::string_view(bytes).substr(PageOffset(2)));
    EXPECT_EQ(second.Fat, 1);
    EXPECT_EQ(second.CustomHeader, ModCustomHeader{});
    EXPECT_EQ(folder.Read("add.bak").size(), 729u);  // the file as the command found it

    folder.Write("short.rom", std::string(100, '\0'));
    // The good file comes first on purpose: the short one behind it must stop the whole command,
    // with no page of a.rom appended.
    EXPECT_EQ(Run(ModAddCommand, {mod, Path("a.rom"), Path("short.rom")}), ExitFailure);
    EXPECT_NE(err.str().find("holds 100 bytes"), std::string::npos);
    EXPECT_EQ(folder.Read("add.mod"), bytes);
    EXPECT_EQ(Run(ModAddCommand, {mod}), ExitUsage);
}

TEST_F(CliMod, InfoPrintsHeaderAndPagesAsTheTabShowsThem) {
    ModFile header = NewModHeader();
    header.Title = "Info test";
    header.Category = 3;
    header.Hardware = 20;
    header.NumPages = 1;
    ModPage page = NamedPage("INFO", 0x12);
    // The third value, 17, comes back below as the page number in "FLASH ROM Page 017 backup".
    page.CustomHeader = {0xA5, 6, 17};
    const std::string name = WriteMod("info.mod", ModBytes(header, {page}));

    EXPECT_EQ(Run(ModInfoCommand, {name}), ExitOk) << err.str();
    // Computed from the same image that the page was made from, so the expected text follows the
    // helper if its ROM changes. The checksum stored in that image is 000 and is printed apart
    // from the calculated one.
    const std::string checksum = Hex3(RomChecksum(NamedRom("INFO", 0x12)));
    const std::vector<std::string> expected = {
        "Format: MOD1",
        "Title: Info test",
        "Version: ",
        "PartNumber: ",
        "Author: ",
        "Copyright: ",
        "License: ",
        "Comments: ",
        "Category: 3 - HP-IL related module or device",
        "Hardware: 20",
        "MemModules: 0 - No Memory Modules",
        "XMemModules: 0 - No Extended Memory",
        "Original: 0",
        "AutoUpdate: 0",
        "NumPages: 1",
        "CustomHeader: " + CustomHeaderText(ModCustomHeader{}),
        "PageCount: 1",
        "Custom header interpretation: Unknown Custom Header",
        "001\tINFO\tAB-CD\t018",
        "  XROM: 018",
        "  Functions: 001",
        "  ID/Rev: AB-CD",
        "  ROM name: INFO",
        "  Checksum (from image): 000",
        "  Checksum (calculated): " + checksum,
        "  Custom header: FLASH ROM Page 017 backup",
        "  Module Characteristics - Page 1 of 1",
    };
    EXPECT_EQ(OutLines(), expected);
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(fs::exists(folder.File("info.bak")));
}

TEST_F(CliMod, InfoOnDamagedFilesPrintsWhatItCanAndFails) {
    ModFile header = NewModHeader();
    // The header claims three pages while two records follow, so the command has something to
    // print and something to complain about.
    header.NumPages = 3;
    const std::string damaged = WriteMod("damaged.mod", ModBytes(header, NumberedPages(2)));
    EXPECT_EQ(Run(ModInfoCommand, {damaged}), ExitFailure);
    const std::vector<std::string> lines = OutLines();
    // Only the page rows contain tabs, so counting such lines counts the pages printed: both must
    // appear although the command fails.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find('\t') != std::string::npos; }),
              2);
    EXPECT_NE(err.str().find("the header counts 3 pages, the file holds 2"), std::string::npos)
        << err.str();

    // One stray byte behind the header makes the length wrong for a module. Nothing is printed on
    // standard output then, unlike the damaged file above, whose records are whole.
    const std::string odd = WriteMod("odd.mod", ModBytes({}) + "x");
    EXPECT_EQ(Run(ModInfoCommand, {odd}), ExitFailure);
    EXPECT_NE(err.str().find("Wrong File Format"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run(ModInfoCommand, {}), ExitUsage);
}

TEST_F(CliMod, ExtractWritesTheRomOrFourSrFiles) {
    ASSERT_TRUE(WriteRomFile(folder.File("src.rom"), NamedRom("SRC", 7)).ok());
    const std::string mod = Path("x.mod");
    ASSERT_EQ(Run(ModNewCommand, {mod}), ExitOk);
    // The same ROM is added twice, so pages 1 and 2 hold equal images and either can be compared
    // with src.rom.
    ASSERT_EQ(Run(ModAddCommand, {mod, Path("src.rom"), Path("src.rom")}), ExitOk);

    EXPECT_EQ(Run(ModExtractCommand, {mod, "2", Path("out.rom")}), ExitOk) << err.str();
    EXPECT_EQ(folder.Read("out.rom"), folder.Read("src.rom"));
    // out.rom exists from the run before, so replacing it needs --yes. The next call also shows
    // that a page number may have leading zeros.
    EXPECT_EQ(Run(ModExtractCommand, {mod, "1", Path("out.rom")}), ExitFailure);
    EXPECT_NE(err.str().find("--yes"), std::string::npos);
    EXPECT_EQ(Run(ModExtractCommand, {"--yes", mod, "001", Path("out.rom")}), ExitOk);

    EXPECT_EQ(Run(ModExtractCommand, {mod, "1", Path("set.sr")}), ExitOk) << err.str();
    // A page is split into four sets. Set s must begin with word 64 * s of the ROM, so the sets
    // start at words 0, 64, 128 and 192.
    for (int s = 0; s < 4; ++s) {
        SrSet set;
        // The suffix is added to the full name given, extension included: set.sr becomes
        // set.sr_sr0.sr to set.sr_sr3.sr.
        const std::string name = "set.sr_sr" + std::to_string(s) + ".sr";
        ASSERT_TRUE(ReadSrFile(folder.File(name), set).ok()) << name;
        EXPECT_EQ(set.SrValues[0], NamedRom("SRC", 7)[static_cast<std::size_t>(64 * s)]);
    }
    // A name that already ends in _sr0.sr stands for its whole set, so the fourth file is
    // set_sr3.sr without a doubled suffix.
    EXPECT_EQ(Run(ModExtractCommand, {mod, "1", Path("set_sr0.sr")}), ExitOk);
    EXPECT_TRUE(fs::exists(folder.File("set_sr3.sr")));

    // Malformed arguments (page 0, a page that is no number, an unknown extension, no output name)
    // are usage errors. A well-formed request that the files cannot meet, such as page 3 of two,
    // is a failure.
    const struct {
        std::vector<std::string> args;
        int status;
    } bad[] = {
        {{mod, "0", Path("o.rom")}, ExitUsage},
        {{mod, "x", Path("o.rom")}, ExitUsage},
        {{mod, "1", Path("o.txt")}, ExitUsage},
        {{mod, "1"}, ExitUsage},
        {{mod, "3", Path("o.rom")}, ExitFailure},
        {{Path("missing.mod"), "1", Path("o.rom")}, ExitFailure},
    };
    for (const auto& b : bad) EXPECT_EQ(Run(ModExtractCommand, b.args), b.status) << b.args[1];
    EXPECT_FALSE(fs::exists(folder.File("o.rom")));
}

TEST_F(CliMod, DeleteRemovesThePagesNamed) {
    const std::string bytes = ModBytes(NumberedPages(5));
    const std::string mod = WriteMod("del.mod", bytes);
    // Page 2 exists and page 9 does not: the command must refuse both and leave the file byte for
    // byte the same.
    EXPECT_EQ(Run(ModDeleteCommand, {mod, "2", "9"}), ExitFailure);
    EXPECT_NE(err.str().find("no page 9"), std::string::npos);
    EXPECT_EQ(folder.Read("del.mod"), bytes);

    // The numbers mean pages of the file as it was. Removing 2 and 4 of five leaves PA, PC and PE;
    // if the pages were renumbered after the first removal, 4 would hit PE and leave PD.
    EXPECT_EQ(Run(ModDeleteCommand, {mod, "2", "004"}), ExitOk) << err.str();
    EXPECT_EQ(RecordNames(folder.Read("del.mod")), (std::vector<std::string>{"PA", "PC", "PE"}));
    EXPECT_EQ(DecodeModHeader(folder.Read("del.mod")).NumPages, 3);
    EXPECT_EQ(folder.Read("del.bak"), bytes);
    // Only del.mod and del.bak may remain, so a leftover working file would fail here.
    EXPECT_EQ(folder.EntryCount(), 2);
    EXPECT_EQ(Run(ModDeleteCommand, {mod}), ExitUsage);
    EXPECT_EQ(Run(ModDeleteCommand, {mod, "two"}), ExitUsage);
}

}  // namespace
