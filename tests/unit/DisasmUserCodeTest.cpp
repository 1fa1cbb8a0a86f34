#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisasmTestSupport.h"
#include "disasm/XromNameFile.h"

namespace {

// XROM 7 with one user-code function: program header at 0x0FE, the program
// (LBL "AB", the lines given, END) from 0x100, RTN words elsewhere.
RomImage UserCodePage(std::vector<std::uint16_t> lines) {
    RomImage image;
    image.fill(0x3E0);
    const std::vector<std::uint16_t> header = {0x007, 0x001, 0x201, 0x000, 0x000, 0x000};
    std::copy(header.begin(), header.end(), image.begin());
    std::vector<std::uint16_t> program = {0x000, 0x200, 0x1C0, 0x000, 0x0F3, 0x000, 0x041, 0x042};
    program.insert(program.end(), lines.begin(), lines.end());
    program.insert(program.end(), {0x1C0, 0x000, 0x00D});
    std::copy(program.begin(), program.end(), image.begin() + 0x0FE);
    return image;
}

TEST(DisasmUserCode, ProgramLines) {
    LabelFiles labels;
    labels.xromNames = XromNameFile::Parse(
        "XROM 07,00 OTHER\n"
        "XROM 05 : Module five\n"
        "XROM 05,03 FIVE3\n");
    const struct {
        std::vector<std::uint16_t> line;  // starts at 0x106
        const char* text;
    } cases[] = {
        // A global label without characters.
        {{0x1C0, 0x000, 0x0F1, 0x000},
         "UC:         A106 1C0 000 0F1 002 *LBL  \"\"              ; "},
        {{0x1F0},
         "            A106 1F0 ... ... 002  TEXT0                ; zero-length text, 1-byte NOP"},
        {{0x1F1, 0x041}, "            A106 1F1 ... ... 002  \"A\"                  ; 41 "},
        // XROM of the listed ROM: the FAT's name, even though XROM.TXT has one.
        {{0x1A1, 0x0C0},
         "            A106 1A1 0C0 ... 002  XROM AB              ; XROM 07,00 in [AB], this ROM"},
        {{0x1A1, 0x043},
         "            A106 1A1 043 ... 002  XROM FIVE3           ; XROM 05,03 Module five"},
        {{0x1A1, 0x044},
         "            A106 1A1 044 ... 002  XROM 05,04           ; no XROM name found"},
        {{0x190, 0x087}, "            A106 190 087 ... 002  RCL  IND 07"},
        {{0x193, 0x073}, "            A106 193 073 ... 002  ST-  X (3)"},
        {{0x1CE, 0x066}, "            A106 1CE 066 ... 002  X<>  A (102)"},
        {{0x1AE, 0x005}, "            A106 1AE 005 ... 002  GTO IND 05"},
        {{0x1AE, 0x0F5}, "            A106 1AE 0F5 ... 002  XEQ IND M (5)"},
        {{0x1B3, 0x000}, "            A106 1B3 000 ... 002  GTO  02"},
        {{0x1E0, 0x000, 0x065}, "            A106 1E0 000 065 002  XEQ  101  "},
        {{0x11D, 0x0F2, 0x041, 0x042},
         "            A106 11D ... ... 002  GTO  \"AB\"            ; 41 42 "},
        {{0x111, 0x01A, 0x015}, "            A106 111 ... ... 002  1.5"},
        {{0x146}, "            A106 146 ... ... 002  X\xABY?   "},
        {{0x105}, "            A106 105 ... ... 002 *LBL  04"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines =
            Listing(UserCodePage(c.line), DisasmOptions{}, labels);
        EXPECT_EQ(LineAt(lines, "A106"), c.text);
    }
}

// The words after a line's first show the byte taken from them, their low
// 8 bits, whatever the bits above hold.
TEST(DisasmUserCode, LaterWordsShowTheirLowByte) {
    const struct {
        std::vector<std::uint16_t> line;  // starts at 0x106
        const char* text;
    } cases[] = {
        {{0x3EF, 0x20C, 0x03B}, "            A106 3EF 00C 03B 002  XEQ  59"},
        {{0x1C0, 0x2FF, 0x0F1, 0x000},
         "UC:         A106 1C0 0FF 0F1 002 *LBL  \"\"              ; "},
        {{0x190, 0x287}, "            A106 190 087 ... 002  RCL  IND 07"},
        {{0x1B3, 0x300}, "            A106 1B3 000 ... 002  GTO  02"},
        {{0x1AE, 0x305}, "            A106 1AE 005 ... 002  GTO IND 05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineAt(Listing(UserCodePage(c.line), DisasmOptions{}), "A106"), c.text);
    }
}

// A jump decoded after a program line labels that line automatically; the
// line still shows blanks there, in every mnemonic set.
TEST(DisasmUserCode, AutomaticLabelOnAProgramLineShowsAsBlanks) {
    RomImage image = UserCodePage({0x140});
    image[0x110] = 0x3B3;  // JNC -0A, to the "+" at 0x106
    for (const MnemonicSet set :
         {MnemonicSet::Jda, MnemonicSet::Hp, MnemonicSet::ZenCode, MnemonicSet::Skd41}) {
        DisasmOptions options;
        options.mnemonics = set;
        const std::vector<std::string> lines = Listing(image, options);
        EXPECT_EQ(LineAt(lines, "A106"), "            A106 140 ... ... 002  +      ")
            << static_cast<int>(set);
        // The jump names the line by its automatic label (cut in SKD41).
        EXPECT_NE(LineAt(lines, "A110").find("LB_A10"), std::string::npos) << static_cast<int>(set);
    }
}

TEST(DisasmUserCode, HeaderLabelAndEnd) {
    const std::vector<std::string> lines = Listing(UserCodePage({0x140}), DisasmOptions{});
    EXPECT_TRUE(HasLine(lines,
                        "            A0FE 000 200 ...                           "
                        "; UserCode: 0 bytes (0 regs + 0 bytes) NONPRIVATE"));
    EXPECT_EQ(LineAt(lines, "A100"),
              "U:AB        A100 1C0 000 0F3 001 *LBL  \"AB\"            ; 41 42 ");
    EXPECT_EQ(LineAt(lines, "A107"),
              "            A107 1C0 000 00D 003  END                  ; Program END");
    EXPECT_TRUE(HasLine(lines, "            END OF USER CODE"));
    EXPECT_TRUE(
        HasLine(lines, "XROM 07,00  A002 201 000 ... A100  \"AB\"                ; (UCode)"));
    // The label stored from the FAT names the program's first line.
    EXPECT_TRUE(HasLineStarting(lines, "U:AB        A100 1C0"));

    // Without comments the right-hand part ends with the text.
    DisasmOptions quiet;
    quiet.comments = false;
    EXPECT_EQ(LineAt(Listing(UserCodePage({0x1A1, 0x044}), quiet), "A106"),
              "            A106 1A1 044 ... 002  XROM 05,04");
}

TEST(DisasmUserCode, ProgramWithoutEndStopsAtThePageEnd) {
    RomImage image = UserCodePage({});
    // The END and everything after it become "+" lines up to the page end.
    for (std::size_t i = 0x106; i < RomWords; ++i) image[i] = 0x140;
    const std::vector<std::string> lines = Listing(image, DisasmOptions{});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "            END OF USER CODE");
    EXPECT_EQ(LineAt(lines, "AFFF"), "CHECKSUM    AFFF 140 ... ... 999  +      ");
}

}  // namespace
