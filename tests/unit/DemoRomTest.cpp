/*
 * Runs the ROM analysis, the disassembler and the header report on the demo ROM in the source tree
 * and compares them with known results. DemoRom and ShippedLabelFiles load the inputs afresh for
 * each use. Some expectations are files kept beside the sources, so a change to the ROM, its label
 * files or the listing format has to be matched there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisasmTestSupport.h"
#include "disasm/XromTable.h"
#include "model/FileIo.h"
#include "model/RomAnalysis.h"
#include "model/RomFile.h"
#include "prefs/DataPath.h"

namespace {

// Comes from the build, so the tests find their data whatever directory they are started in.
const std::string kSource = TARVEL_SOURCE_DIR;

std::vector<std::string> FileLines(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(path, 1 << 20, bytes), "") << path;
    return SplitLines(bytes);
}

RomImage DemoRom() {
    // Starts zeroed, and the checks below do not stop the test, so after a failed read the caller
    // still gets a defined image.
    RomImage image{};
    const FileResult read = ReadRomFile(kSource + "/data/demo.rom", image);
    EXPECT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.count, RomFileBytes);
    return image;
}

// The shipped label files, as a program installed beside data/ finds them.
LabelFiles ShippedLabelFiles() {
    SilentUi ui;
    return LoadLabelFiles({kSource + "/data", "", "", "/nonexistent"}, ui);
}

TEST(DemoRom, AnalysesAsItsOwnModule) {
    const RomImage rom = DemoRom();
    // FAT entries count from 0: entry 0 is DEMO, 1 is VIEWR and 2 is the user code label UC1.
    EXPECT_EQ(XromNumber(rom), 16);
    EXPECT_EQ(FunctionCount(rom), 3);
    EXPECT_TRUE(ChecksumOk(rom));
    EXPECT_EQ(RomRevision(rom), "DM-1A");
    const RomName name = FirstFunctionName(rom);
    EXPECT_EQ(name.kind, RomNameKind::Mcode);
    EXPECT_TRUE(name.name.valid);
    EXPECT_EQ(name.name.text, "DEMO");
    EXPECT_EQ(McodeFunctionName(rom, FatEntry(rom, 1).address).text, "VIEWR");
    EXPECT_TRUE(FatEntry(rom, 2).isUserCode);
    EXPECT_EQ(UserCodeLabel(rom, FatEntry(rom, 2).address).text, "UC1");
    // The shipped XROM.TXT is this ROM's table.
    EXPECT_EQ(XromTableLines(rom), FileLines(kSource + "/data/XROM.TXT"));
}

TEST(DemoRom, ListingMatchesTheReviewedOne) {
    const LabelFiles labels = ShippedLabelFiles();
    // Without both label tables the whole listing would differ; stopping here shows the real
    // cause.
    ASSERT_TRUE(labels.systemLabels && labels.xromNames);
    EXPECT_EQ(Listing(DemoRom(), DisasmOptions{}, labels),
              FileLines(kSource + "/tests/data/demo.lst"));
}

TEST(DemoRom, FatListingAndMainframeNames) {
    SilentUi ui;
    EXPECT_EQ(ListFat(DemoRom(), nullptr, DisasmOptions{}, ui),
              (std::vector<std::string>{"", "--XROM---ADDR--FUNCTION NAME--------------",
                                        "  16,00  A040  DEMO", "  16,01  A060  VIEWR",
                                        "  16,02  A0C2  \"UC1\"       (UCode)"}));
    // The FAT listing keeps its columns in every mnemonic set and label setting.
    DisasmOptions other;
    other.mnemonics = MnemonicSet::Skd41;
    other.autoLabel = false;
    EXPECT_EQ(ListFat(DemoRom(), nullptr, other, ui), ListFat(DemoRom(), nullptr, {}, ui));
    // Without a FAT there is nothing to list, not even the heading.
    other.hasFat = false;
    EXPECT_TRUE(ListFat(DemoRom(), nullptr, other, ui).empty());

    DisasmOptions mainFrame;
    mainFrame.mainFrame = true;
    // The call's target is spread over two words: 261h without its two low bits gives 98h as the
    // low byte and 000h gives the high byte, so 0098, which the label files name RSTKB.
    EXPECT_EQ(LineAt(Listing(DemoRom(), mainFrame, ShippedLabelFiles()), "A06C"),
              "LB_A06C     A06C 261 000 ... ?NC XQ  RSTKB   [0098]    ; System ROM 0");
}

TEST(DemoRom, HeaderAndMoveToTheUpperPage) {
    const RomImage rom = DemoRom();
    RomImage upper{};
    EXPECT_EQ(MoveToSecond4K(rom, upper),
              (std::vector<std::string>{"", "ROM moved to upper 4K of 8K block", ""}));
    // The demo ROM needs no change of words for the upper page, so the copy is equal to the
    // source.
    EXPECT_EQ(upper, rom);

    std::vector<std::string> expected = {"", "ROM Filename    : demo.rom"};
    // RomInfoReport appends to the lines, so this checks how the header is put together, not the
    // report's own content.
    RomInfoReport(rom, expected);
    EXPECT_EQ(RomHeaderLines("demo.rom", rom, &upper, false), expected);
    expected.push_back("");
    expected.push_back("ROM Filename    : demo.rom");
    RomInfoReport(rom, expected);
    // The upper image is passed both times; the last argument alone decides whether its block
    // follows, under the same file name.
    EXPECT_EQ(RomHeaderLines("demo.rom", rom, &upper, true), expected);

    // As an 8K pair at base page 9 the upper copy lists from A000.
    DisasmOptions eightK;
    eightK.eightK = true;
    eightK.basePage = 9;
    const std::vector<std::string> lines = Listing(rom, eightK, {}, &upper);
    // The listing starts at 8000 although the base page is 9: the pair begins on the even page
    // below, and the upper image takes 9000 onwards.
    EXPECT_EQ(lines.front(),
              "XROMNUM     8000 010 ... ...                           ; XROM number    %016");
    // Both halves carry XROM 16, and the call in the upper one is resolved to the first 4K. The
    // code bytes are A4 00: A0h plus 16 / 4, then function 0.
    EXPECT_EQ(LineAt(lines, "90CD"),
              "            90CD 1A4 000 ... 005  XROM DEMO            ; XROM 16,00 in [DEMO], this "
              "ROM, 1st 4K");
}

}  // namespace
