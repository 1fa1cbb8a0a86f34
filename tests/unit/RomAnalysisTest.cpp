#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/RomAnalysis.h"

namespace {

// Display character codes of the characters used below.
constexpr std::uint16_t Lcd(char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : static_cast<std::uint16_t>(c);  // digits: 30h..39h
}

std::vector<std::string> Report(const RomImage& image) {
    std::vector<std::string> lines;
    RomInfoReport(image, lines);
    return lines;
}

// A two-function ROM: XROM 30, an MCODE function "TEST" at 020h named by the
// first FAT entry, a user-code program with the label XYZ at 040h, revision
// 1C-2D and a correct checksum (371h).
RomImage SmallRom() {
    RomImage rom{};
    rom[0x000] = 0x01E;  // XROM 30
    rom[0x001] = 0x002;  // two functions
    rom[0x002] = 0x000;  // entry 0: MCODE at 0020h
    rom[0x003] = 0x020;
    rom[0x004] = 0x200;  // entry 1: user code at 0040h
    rom[0x005] = 0x040;
    // "TEST" stored backwards below 020h, the last character marked by bit 7.
    rom[0x01F] = Lcd('T');
    rom[0x01E] = Lcd('E');
    rom[0x01D] = Lcd('S');
    rom[0x01C] = Lcd('T') | 0x080;
    // LBL "XYZ": line start C0h, text byte F4h (key byte + 3 characters).
    rom[0x040] = 0x1C0;
    rom[0x041] = 0x000;
    rom[0x042] = 0x0F4;
    rom[0x043] = 0x000;
    rom[0x044] = 'X';
    rom[0x045] = 'Y';
    rom[0x046] = 'Z';
    rom[0x100] = 0x400;  // not an HP-41 word; its low 10 bits count as a NOP
    rom[0xFF7] = 0x123;  // OFF entry
    rom[0xFF9] = 0x3FF;  // ON entry
    rom[0xFFE] = Lcd('1');
    rom[0xFFD] = Lcd('C');
    rom[0xFFC] = Lcd('2');
    rom[0xFFB] = Lcd('D');
    rom[0xFFF] = 0x371;
    return rom;
}

TEST(RomAnalysis, ReportsAHandMadeRom) {
    const RomImage rom = SmallRom();
    const std::vector<std::string> expected = {
        "------------------hex---dec----------------",
        "  XROM          : $01E  030",
        "  # Functions   : $002  002",
        "  ROM Name      : TEST",
        "  Pause Entry   : $000",
        "  Program Entry : $000",
        "  Sleep Entry   : $000",
        "  OFF Entry     : $123",
        "  Service Entry : $000",
        "  ON Entry      : $3FF",
        "  MemLost Entry : $000",
        "  ROM Revision  : 1C-2D",
        "  Checksum      : $371  CHECKSUM OK",
        "  NOPs Counted  : 4075",
    };
    EXPECT_EQ(Report(rom), expected);

    EXPECT_EQ(FatEntry(rom, 0), (RomFatEntry{0x020, false}));
    EXPECT_EQ(FatEntry(rom, 1), (RomFatEntry{0x040, true}));
    EXPECT_EQ(FatEntry(rom, 2), (RomFatEntry{0x000, false}));  // the closing zero words
    const FunctionName label = UserCodeFunctionName(rom, 0x040);
    EXPECT_TRUE(label.valid);
    EXPECT_EQ(label.text, "LBL \"XYZ\" (User Code)");
}

TEST(RomAnalysis, ReportAppendsToExistingLines) {
    std::vector<std::string> lines = {"ROM Filename    : a.rom"};
    RomInfoReport(SmallRom(), lines);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "ROM Filename    : a.rom");
    EXPECT_EQ(lines[1], "------------------hex---dec----------------");
}

TEST(RomAnalysis, ReportsAnAllZeroImage) {
    const std::vector<std::string> lines = Report(RomImage{});
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[1], "  XROM          : $000  000");
    EXPECT_EQ(lines[2], "  # Functions   : $000  000");
    EXPECT_EQ(lines[3], "  ROM Name      : Function Name in other Page (MCode)");
    EXPECT_EQ(lines[4], "  Pause Entry   : $000");
    EXPECT_EQ(lines[11], "  ROM Revision  : @@-@@");
    EXPECT_EQ(lines[12], "  Checksum      : $000  CHECKSUM OK");
    EXPECT_EQ(lines[13], "  NOPs Counted  : 4096");
}

TEST(RomAnalysis, ReportShowsWideNumbersAndABadChecksum) {
    RomImage rom = SmallRom();
    rom[0x000] = 0x3E8;  // XROM 1000: the decimal column stops at 999
    rom[0x001] = 0x040;
    const std::vector<std::string> lines = Report(rom);
    EXPECT_EQ(lines[1], "  XROM          : $3E8  999");
    EXPECT_EQ(lines[2], "  # Functions   : $040  064");
    // The sum grows by 408h, which the end-around carry turns into 9: 98h.
    EXPECT_EQ(lines[12], "  Checksum      : $371  CHECKSUM NOT GOOD, should be $368");
    EXPECT_FALSE(ChecksumOk(rom));
}

TEST(RomAnalysis, ReportNamesTheFirstFunctionByItsKind) {
    const struct {
        std::uint16_t first, second;  // FAT entry 0
        const char* line;
    } cases[] = {
        {0x000, 0x020, "TEST"},
        {0x012, 0x034, "Function Name in other Page (MCode)"},  // entry 1234h
        {0x000, 0x001, "Function Name in other Page (MCode)"},  // entry 1: below 2
        {0x000, 0x010, "No valid ROM Name found"},              // runs into a zero word
        {0x200, 0x040, "LBL \"XYZ\" (User Code)"},
        {0x210, 0x000, "Function Name in other Page (UCode)"},  // entry 1000h
        {0x200, 0x041, " No valid ROM Name found"},             // not a label
        {0x300, 0x340, "LBL \"XYZ\" (User Code)"},              // unused bits 8 ignored
    };
    for (const auto& c : cases) {
        RomImage rom = SmallRom();
        rom[0x002] = c.first;
        rom[0x003] = c.second;
        EXPECT_EQ(Report(rom)[3], std::string("  ROM Name      : ") + c.line)
            << std::hex << c.first << " " << c.second;
    }
}

TEST(RomAnalysis, McodeNameScanStopsOnMarkZeroOrNonHpWord) {
    const struct {
        std::vector<std::uint16_t> below;  // words entry-1, entry-2, ...
        const char* text;
        bool valid;
    } cases[] = {
        {{0x081}, "A", true},  // one character: first word marked
        {{0x001, 0x002, 0x083}, "ABC", true},
        {{0x03A, 0x0BB}, "\xB2,", true},       // code 3Ah has no ASCII form
        {{0x001, 0x000, 0x082}, "A@", false},  // zero word ends the scan
        {{0x001, 0x481, 0x082}, "AA", false},  // 481h is above 3FFh despite bit 7
    };
    for (const auto& c : cases) {
        RomImage rom{};
        for (std::size_t i = 0; i < c.below.size(); ++i) rom[0x200 - 1 - i] = c.below[i];
        const FunctionName name = McodeFunctionName(rom, 0x200);
        EXPECT_EQ(name.valid, c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(name.text, c.text);
        }
    }
}

TEST(RomAnalysis, McodeNameScanEndsAtTheFirstWordOfThePage) {
    RomImage rom{};
    rom.fill(0x001);
    EXPECT_FALSE(McodeFunctionName(rom, 0x010).valid);
    rom[0x000] = 0x081;  // word 0 is scanned too
    EXPECT_EQ(McodeFunctionName(rom, 0x003).text, "AAA");
    EXPECT_TRUE(McodeFunctionName(rom, 0x003).valid);
    EXPECT_FALSE(McodeFunctionName(rom, 0x000).valid);
    EXPECT_FALSE(McodeFunctionName(rom, 0x1000).valid);
}

TEST(RomAnalysis, UserCodeLabelRules) {
    const struct {
        std::uint16_t entry;
        std::vector<std::uint16_t> words;  // from the entry on
        const char* label;
        bool valid;
    } cases[] = {
        {0x100, {0x1C0, 0x000, 0x0F1, 0x000}, "", true},  // key byte only: empty label
        {0x100, {0x1CF, 0x000, 0x0F3, 0x011, 0x141, 0x004}, "A\xE0", true},
        {0x100, {0x1C0, 0x000, 0x0F0}, "", true},
        {0x100, {0x0C0, 0x000, 0x0F2, 0x000, 0x041}, "A", false},  // not a line start
        {0x100, {0x1C0, 0x000, 0x1F2, 0x000, 0x041}, "A", false},  // text byte is a line start
        {0x100, {0x1D0, 0x000, 0x0F2, 0x000, 0x041}, "A", false},  // byte D0h is no label
        // Five characters announced, two fit before the page end: cut there.
        {0xFFA, {0x1C0, 0x000, 0x0F6, 0x000, 0x041, 0x042}, "AB", true},
        {0xFFE, {0x1C0, 0x000}, "", false},  // the text byte lies beyond the page
    };
    for (const auto& c : cases) {
        RomImage rom{};
        for (std::size_t i = 0; i < c.words.size(); ++i) rom[c.entry + i] = c.words[i];
        const FunctionName label = UserCodeLabel(rom, c.entry);
        EXPECT_EQ(label.valid, c.valid) << c.label;
        EXPECT_EQ(label.text, c.label);
        EXPECT_EQ(UserCodeFunctionName(rom, c.entry).text,
                  std::string("LBL \"") + c.label + "\" (User Code)");
    }
}

TEST(RomAnalysis, ChecksumAddsUnmaskedWordsWithEndAroundCarry) {
    const struct {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> words;  // offset, value
        std::uint16_t checksum;
    } cases[] = {
        {{}, 0x000},
        {{{0x000, 0x001}}, 0x3FF},
        {{{0x000, 0x3FF}, {0x001, 0x002}}, 0x3FE},  // 401h: carry gives 2
        {{{0x000, 0x0FFF}}, 0x3FF},                 // unmasked: 3FFh + 1 = 400h, carried again to 1
        {{{0xFFE, 0x0FFF}}, 0x000},                 // the last word leaves 400h: not carried again
        {{{0x800, 0x8001}}, 0x3FE},                 // unmasked: 1 + 1 = 2
        {{{0xFFF, 0x123}}, 0x000},                  // the checksum word is not summed
        {{{0xFFE, 0x200}, {0xFFD, 0x200}}, 0x3FF},  // 400h: carry gives 1
    };
    for (const auto& c : cases) {
        RomImage rom{};
        for (const auto& [offset, value] : c.words) rom[offset] = value;
        EXPECT_EQ(RomChecksum(rom), c.checksum);
        rom[ChecksumWord] = c.checksum;
        EXPECT_TRUE(ChecksumOk(rom));
    }
}

TEST(RomAnalysis, CountsNopsByTheLowTenBits) {
    RomImage rom{};
    rom.fill(0x001);
    rom[0x000] = 0x000;
    rom[0x7FF] = 0x400;
    rom[0xFFF] = 0xFC00;
    rom[0x001] = 0x401;
    EXPECT_EQ(CountNops(rom), 3);
}

TEST(RomAnalysis, RevisionReadsTheFourDisplayCharacters) {
    RomImage rom{};
    rom[0xFFE] = 0x00F;  // O
    rom[0xFFD] = 0x3C0;  // @, high bits ignored
    rom[0xFFC] = 0x021;  // |
    rom[0xFFB] = 0x03A;
    EXPECT_EQ(RomRevision(rom), "O@-|\xB2");
}

}  // namespace
