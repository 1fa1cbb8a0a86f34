/*
 * Builds ROM images word by word, disassembles them and compares the listing with exact expected
 * text. Many images start as a page filled with one word, so that a test controls just the few
 * words it places. Lines are then picked from the listing by address or by their start. Cases that
 * differ only in words and expected text sit in tables walked by a loop, and the last test calls
 * the disassembler directly to watch its status texts and its reaction to a stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisasmTestSupport.h"
#include "ScriptedUi.h"
#include "disasm/SystemLabelFile.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"

namespace {

// Used as filler because it takes one line by itself and is not zero, so it never joins a run of
// NOPs.
constexpr std::uint16_t kRtn = 0x3E0;

// A page of RTN words, so that only the words a test places stand out.
RomImage RtnPage(std::initializer_list<std::pair<int, std::vector<std::uint16_t>>> blocks) {
    RomImage image;
    image.fill(kRtn);
    // Blocks are copied in order without a bounds check, so offset plus length must stay within
    // the page. {0x101, {0, 0}} gives NOPs at 0x101 and 0x102, with RTN again from 0x103.
    for (const auto& [offset, words] : blocks)
        std::copy(words.begin(), words.end(), image.begin() + offset);
    return image;
}

TEST(DisasmListing, AllZeroRomWithAndWithoutNopSkipping) {
    const RomImage zero{};
    const std::vector<std::string> skipped = Listing(zero, NoFat());
    // One line for A000, one for the run, eleven for AFF4 to AFFE, then the checksum between two
    // blank lines: 1 + 1 + 11 + 3 = 16. The run covers 0x001 to 0xFF3, which is 0xFF3 or 4083
    // words.
    ASSERT_EQ(skipped.size(), 16u);
    EXPECT_EQ(skipped[0], "            A000 000 ... ... NOP     ");
    EXPECT_EQ(skipped[1],
              "            A001 - AFF3  000 NOP     * 4083 NOPs       "
              "; 4083 consecutive NOPs from $A001 to $AFF3");
    EXPECT_EQ(skipped[2], "            AFF4 000 ... ... NOP     ");
    EXPECT_EQ(skipped[12], "            AFFE 000 ... ... NOP     ");
    EXPECT_EQ(skipped[13], "");
    EXPECT_EQ(skipped[14],
              "CHECKSUM    AFFF 000 ... ...                           ; Calculated Checksum: 000");
    EXPECT_EQ(skipped[15], "");

    DisasmOptions each = NoFat();
    each.skipNops = false;
    const std::vector<std::string> all = Listing(zero, each);
    ASSERT_EQ(all.size(), 4095u + 3u);
    EXPECT_EQ(all[1], "            A001 000 ... ... NOP     ");
    EXPECT_EQ(all[4094], "            AFFE 000 ... ... NOP     ");
}

TEST(DisasmListing, TwoNopsStaySeparateThreeFormARun) {
    const std::vector<std::string> lines =
        Listing(RtnPage({{0x101, {0, 0}}, {0x201, {0, 0, 0}}}), NoFat());
    EXPECT_EQ(LineAt(lines, "A101"), "            A101 000 ... ... NOP     ");
    EXPECT_EQ(LineAt(lines, "A102"), "            A102 000 ... ... NOP     ");
    EXPECT_EQ(LineAt(lines, "A201"),
              "            A201 - A203  000 NOP     * 3 NOPs          "
              "; 3 consecutive NOPs from $A201 to $A203");
    // A202 lies inside the run and starts no line of its own, for which LineAt gives an empty
    // string.
    EXPECT_EQ(LineAt(lines, "A202"), "");
    EXPECT_EQ(LineAt(lines, "A204"), "            A204 3E0 ... ... RTN     ");

    // Comments off: the run line without its comment.
    DisasmOptions quiet = NoFat();
    quiet.comments = false;
    EXPECT_EQ(LineAt(Listing(RtnPage({{0x201, {0, 0, 0}}}), quiet), "A201"),
              "            A201 - A203  000 NOP     * 3 NOPs");
}

// One MCODE function "A" at 0x010 (FAT of one entry), followed by `body`.
RomImage OneFunction(std::vector<std::uint16_t> body) {
    // Word 0 gives XROM 05 and word 1 the number of entries; words 2 and 3 hold the entry address
    // 0x010, and a pair of zeros closes the table. The name is read downwards from the word below
    // the entry, so it sits at 0x00F: 0x081 is the letter A (0x001) with bit 7 marking the last
    // character.
    RomImage image =
        RtnPage({{0x000, {0x005, 0x001, 0x000, 0x010, 0x000, 0x000}}, {0x00F, {0x081}}});
    std::copy(body.begin(), body.end(), image.begin() + 0x010);
    return image;
}

TEST(DisasmListing, NopRightAfterANameTellsHowTheFunctionIsKeyedIn) {
    // Both bodies begin with a zero word at the entry, which makes the function not programmable.
    // What follows decides the rest: more zeros give Immediate, an RTN gives NULLable.
    const struct {
        std::vector<std::uint16_t> body;
        const char* comment;
    } cases[] = {
        {{0x000, 0x000, 0x000, kRtn}, "; NOT programmable and Immediate"},
        {{0x000, kRtn}, "; NOT programmable and NULLable"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Listing(OneFunction(c.body), DisasmOptions{});
        EXPECT_TRUE(HasLine(
            lines,
            std::string("\"A\"         A010 000 ... ... NOP                       ") + c.comment))
            << c.comment;
    }
    // The NOPs after it still form a run of their own.
    EXPECT_EQ(Trimmed(LineAt(Listing(OneFunction({0, 0, 0, 0, kRtn}), DisasmOptions{}), "A011")),
              "            A011 - A013  000 NOP     * 3 NOPs          "
              "; 3 consecutive NOPs from $A011 to $A013");
}

TEST(DisasmListing, RelativeJumpsAndTheirLabels) {
    // Bits 3 to 9 hold a signed seven-bit distance and bit 2 picks JC over JNC. 0x203 >> 3 is
    // 0x40, read as -0x40, so the target is A100 - 40 = A0C0, the farthest back; 0x1FB >> 3 is
    // 0x3F, the farthest forward, giving A13F.
    const struct {
        std::uint16_t word;
        const char* line;
        const char* target;  // address of the labelled word
    } cases[] = {
        {0x3FB, "            A100 3FB ... ... JNC -01 LB_A0FF [A0FF]", "A0FF"},
        {0x1FB, "            A100 1FB ... ... JNC +3F LB_A13F [A13F]", "A13F"},
        {0x3FF, "            A100 3FF ... ... JC  -01 LB_A0FF [A0FF]", "A0FF"},
        {0x00F, "            A100 00F ... ... JC  +01 LB_A101 [A101]", "A101"},
        {0x203, "            A100 203 ... ... JNC -40 LB_A0C0 [A0C0]", "A0C0"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Listing(RtnPage({{0x100, {c.word}}}), NoFat());
        EXPECT_EQ(LineAt(lines, "A100"), c.line);
        EXPECT_TRUE(
            HasLineStarting(lines, std::string("LB_") + c.target + "     " + c.target + " 3E0"))
            << c.line;
    }
}

TEST(DisasmListing, FirstStoredLabelWins) {
    // Page 0 takes labels from the system label file first, then from the
    // header and FAT, then from the decoded jumps.
    LabelFiles labels;
    // Each name sits where another source also offers a label: 0000 is the header, 0002 the FAT
    // entry and 0013 the target of the first jump (0x010 + 3). The system name has to win in all
    // three places.
    labels.systemLabels = SystemLabelFile::Parse("0000 SYSZERO\n0002 SYSFAT\n0013 SYSJUMP\n");
    RomImage image = OneFunction({0x01B, kRtn, kRtn, kRtn, 0x3E3});  // JNC +03, JNC -04
    image[0xFFF] = 0x000;
    DisasmOptions options;
    options.basePage = 0;
    const std::vector<std::string> lines = Listing(image, options, labels);
    EXPECT_TRUE(HasLineStarting(lines, "SYSZERO     0000 005"));
    EXPECT_TRUE(HasLineStarting(lines, "SYSFAT      0002 000 010 ... 0010  A"));
    EXPECT_TRUE(HasLineStarting(lines, "SYSJUMP     0013 3E0"));
    // The jump back to the entry shows the function's label, not an automatic one.
    EXPECT_TRUE(HasLineStarting(lines, "            0014 3E3 ... ... JNC -04 \"A\"     [0010]"));

    // Without Auto Label Generation no label is stored at all.
    options.autoLabel = false;
    for (const std::string& line : Listing(image, options, labels)) {
        // The label column is the first twelve characters, where other tests see CHECKSUM, FATEND
        // and the LB_ names. Blank lines are left out because substr returns fewer than twelve
        // characters for them.
        if (!line.empty() && line != "            END OF USER CODE") {
            EXPECT_EQ(line.substr(0, 12), std::string(12, ' ')) << line;
        }
    }
}

TEST(DisasmListing, EightKRunWithOddBasePageListsBothPages) {
    RomImage lower{};
    lower.fill(kRtn);
    RomImage upper{};
    upper.fill(0x04E);  // C=0 ALL
    DisasmOptions options = NoFat();
    options.eightK = true;
    // An odd base page is rounded down in 8K mode: with 0xB the lower image is listed from A000
    // and the upper from B000.
    options.basePage = 0xB;
    const std::vector<std::string> lines = Listing(lower, options, {}, &upper);
    EXPECT_EQ(lines.front(), "            A000 3E0 ... ... RTN     ");
    EXPECT_EQ(LineAt(lines, "AFFE"), "            AFFE 3E0 ... ... RTN     ");
    EXPECT_EQ(LineAt(lines, "AFFF"),
              "CHECKSUM    AFFF 3E0 ... ...                           ; Calculated Checksum: " +
                  Hex3(RomChecksum(lower)));
    EXPECT_EQ(LineAt(lines, "B000"), "            B000 04E ... ... C=0     ALL");
    EXPECT_EQ(lines.back(),
              "CHECKSUM    BFFF 04E ... ...                           ; Calculated Checksum: " +
                  Hex3(RomChecksum(upper)));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("CHECKSUM"); }),
              2);
}

TEST(DisasmListing, CallWhoseSecondWordIsTakenBecomesData) {
    DisasmOptions options = NoFat();
    // 0x001 would open a two-word call, but at 0xFFE it has no second word to take, so it is
    // listed as data with its character A. DATA is itself an automatic label, so it goes away when
    // those are off.
    const RomImage image = RtnPage({{0xFFE, {0x001}}});  // the next word is the checksum
    EXPECT_EQ(LineAt(Listing(image, options), "AFFE"), "DATA        AFFE 001 ... ... \"A\"");
    options.autoLabel = false;
    EXPECT_EQ(LineAt(Listing(image, options), "AFFE"), "            AFFE 001 ... ... \"A\"");
}

TEST(DisasmListing, CallsToMessageAndQuadRoutines) {
    // A call holds its address in two words, eight bits each above two low bits: 0x1AD >> 2 is
    // 0x6B and 0x070 >> 2 is 0x1C, giving 1C6B. The low bits of the second word choose the form: 0
    // is ?NC XQ, 1 is ?C XQ, 2 is ?NC GO. For the quad routines the third word is an offset: 0x010
    // in the 4th quad is A000 + C00 + 010 = AC10, and 0x020 for a caller at A500 is A400 + 020 =
    // A420.
    const struct {
        std::vector<std::uint16_t> words;  // placed at 0x500
        const char* line;
    } cases[] = {
        // MSG with a known and an unknown argument; ERROR.
        {{0x1AD, 0x070, 0x03C},
         "            A500 1AD 070 03C ?NC XQ  MSG     MSGNL     ; ?NC XQ  1C6B: display "
         "message \"NULL\""},
        {{0x1B1, 0x070, 0x001},
         "            A500 1B1 070 001 ?NC XQ  MSGA    wrong     ; ?NC XQ  1C6C: unknown "
         "argument (see 3rd byte) for ERROR/MSG/MSGA"},
        {{0x3D5, 0x088, 0x06A},
         "            A500 3D5 088 06A ?NC XQ  ERROR   MSGROM    ; ?NC XQ  22F5: display "
         "message \"ROM\""},
        // GOTO into the 4th quad, GOSUB into the caller's own quad (0x400).
        {{0x3AD, 0x08E, 0x010},
         "            A500 3AD 08E 010 GOTO    LB_AC10 [AC10]    ; ?NC GO  23EB, address "
         "in 4th Quad"},
        {{0x375, 0x03C, 0x020},
         "            A500 375 03C 020 GOSUB   LB_A420 [A420]    ; ?NC XQ  0FDD, address "
         "in same Quad"},
        // MESL ending on a zero word.
        {{0x3BD, 0x01C, 0x001, 0x000},
         "            A500 3BD 01C ... ?NC XQ  MESL \"A@\"         ; 001 000 "},
        // Other targets: in the page (labelled) and outside it.
        {{0x041, 0x281}, "            A500 041 281 ... ?C XQ   A010"},
        {{0x041, 0x001}, "            A500 041 001 ... ?C XQ   0010"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Listing(RtnPage({{0x500, c.words}}), NoFat());
        EXPECT_EQ(LineAt(lines, "A500"), c.line);
    }
    const std::vector<std::string> lines = Listing(RtnPage({{0x500, {0x041, 0x281}}}), NoFat());
    EXPECT_TRUE(HasLine(lines, "LB_A010     A010 3E0 ... ... RTN     "));
    // The message characters are typed: the listing goes on after them.
    const std::vector<std::string> mesl =
        Listing(RtnPage({{0x500, {0x3BD, 0x01C, 0x001, 0x102}}}), NoFat());
    // The two characters take A502 and A503, so A504 has to be read as an instruction again.
    EXPECT_EQ(LineAt(mesl, "A504"), "            A504 3E0 ... ... RTN     ");
}

TEST(DisasmListing, FunctionNamesAndPrompts) {
    // Bits 8 and 9 of the name words select the prompt. In 0x198 the letter X is 0x18, bit 7 ends
    // the name and bit 8 is the prompt, so the 0x300 below it must not count. In the second case
    // 0x101 and 0x202 carry 1 and 2, which list as non-null Alpha.
    const struct {
        std::vector<std::uint16_t> name;  // lowest word first, ending right below 0x040
        const char* line;
    } cases[] = {
        // One character: its own bits 8-9 only, whatever the word below holds.
        {{0x300, 0x198},
         "            A040 ... ... ... \"X\"                       ; 198 / Prompt: "
         "Alpha (null input valid)"},
        {{0x081, 0x202, 0x101},
         "            A040 ... ... ... \"ABA\"                     ; 101 202 081 / Prompt: "
         "non-null Alpha"},
        {{0x082, 0x001}, "            A040 ... ... ... \"AB\"                      ; 001 082 "},
    };
    for (const auto& c : cases) {
        RomImage image = RtnPage({{0x000, {0x005, 0x001, 0x000, 0x040, 0x000, 0x000}}});
        // Subtracting the length puts the last name word at 0x03F, just below the entry. The
        // listing shows the words downwards from there, so {0x082, 0x001} appears as 001 082.
        std::copy(c.name.begin(), c.name.end(), image.begin() + 0x040 - c.name.size());
        const std::vector<std::string> lines = Listing(image, DisasmOptions{});
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    }
}

// An MCODE name is read down to the word with bit 7 set even where it runs
// into the FAT's words: the FAT line, the name line and the label show it
// whole, as the ROM report does. Those words keep their FAT lines.
TEST(DisasmListing, McodeNameReachingIntoTheFat) {
    // In the first case the name runs from 0x00D down to 0x004, where 0x08A is the letter J with
    // bit 7 set; 0x004 and 0x005 also close the FAT. The label column fits only the opening quote
    // and nine letters, so J is missing there. In the third case no name word has bit 7, so
    // reading goes on to word 0, whose 0x005 gives the final E.
    const struct {
        const char* what;
        RomImage image;
        const char* fatLine;
        const char* nameLine;  // "" when every name word is a FAT word
        const char* entryLine;
        const char* reportName;  // "" when the report reads it otherwise
    } cases[] = {
        {"ten characters, two in the FAT end",
         Page({{0x000,
                {0x005, 0x001, 0x000, 0x00E, 0x08A, 0x009, 0x008, 0x007, 0x006, 0x005, 0x004, 0x003,
                 0x002, 0x001, kRtn}}}),
         "XROM 05,00  A002 000 00E ... A00E  ABCDEFGHIJ",
         "            A00E ... ... ... \"ABCDEFGHIJ\"              "
         "; 001 002 003 004 005 006 007 008 009 08A ",
         "\"ABCDEFGHI  A00E 3E0 ... ... RTN", "ABCDEFGHIJ"},
        {"entry right after the FAT end",
         Page({{0x000, {0x005, 0x001, 0x000, 0x006, 0x082, 0x001, kRtn}}}),
         "XROM 05,00  A002 000 006 ... A006  AB", "", "\"AB\"        A006 3E0 ... ... RTN", "AB"},
        {"no end mark: down to the page start",
         Page({{0x000,
                {0x005, 0x001, 0x000, 0x010, 0x000, 0x000, 0x001, 0x001, 0x001, 0x001, 0x001, 0x001,
                 0x001, 0x001, 0x001, 0x001, kRtn}}}),
         "XROM 05,00  A002 000 010 ... A010  AAAAAAAAAA@@P@AE",
         "            A010 ... ... ... \"AAAAAAAAAA@@P@AE\"        "
         "; 001 001 001 001 001 001 001 001 001 001 000 000 010 000 001 005 ",
         "\"AAAAAAAAA  A010 3E0 ... ... RTN", ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Listing(c.image, DisasmOptions{});
        EXPECT_TRUE(HasLine(lines, c.fatLine)) << c.what;
        if (*c.nameLine) {
            EXPECT_TRUE(HasLine(lines, c.nameLine)) << c.what;
        }
        EXPECT_TRUE(HasLineStarting(lines, c.entryLine)) << c.what;
        // The FAT's own lines stay: header, count, entry and end.
        EXPECT_TRUE(HasLineStarting(lines, "FATEND      A004 ")) << c.what;
        if (*c.reportName) {
            const auto entry = static_cast<std::uint16_t>(c.image[3]);
            EXPECT_EQ(McodeFunctionName(c.image, entry).text, c.reportName) << c.what;
        }
    }
}

TEST(DisasmListing, FatEntriesPointingElsewhere) {
    DisasmOptions options;
    // The first word of an entry supplies the upper address digits: 0x010 0x000 is address 1000,
    // just past the 4K page. 0x210 gives the same address with bit 9 set, which lists as UCode.
    const RomImage image = RtnPage({{0x000, {0x005, 0x002, 0x010, 0x000, 0x210, 0x000, 0, 0}}});
    const std::vector<std::string> lines = Listing(image, options);
    EXPECT_EQ(LineAt(lines, "A002"),
              "XROM 05,00  A002 010 000 ... 1000                      ; Function outside page  "
              "(MCode)");
    EXPECT_EQ(LineAt(lines, "A004"),
              "XROM 05,01  A004 210 000 ... 1000                      ; Function outside page  "
              "(UCode)");
    // In 8K mode an address from 0x1000 on points into the upper page.
    options.eightK = true;
    RomImage upper{};
    // The entry 0x010 0x010 is address 1010, so it means word 0x010 of the upper image, shown as
    // A000 + 1010 = B010. Its name has to come from that image too, from the word just below.
    upper[0x00F] = 0x081;
    const RomImage lower = RtnPage({{0x000, {0x005, 0x001, 0x010, 0x010, 0, 0}}});
    const std::vector<std::string> eight = Listing(lower, options, {}, &upper);
    EXPECT_EQ(LineAt(eight, "A002"),
              "XROM 05,00  A002 010 010 ... B010  A                   ; Function in Upper 4K");
}

TEST(DisasmListing, StatusBlinksAndStopEndsTheRun) {
    ScriptedUi ui;
    const RomImage image = RtnPage({});
    const std::vector<std::string> lines = DisassembleRom(image, nullptr, NoFat(), {}, ui);
    EXPECT_EQ(lines.size(), 4095u + 3u);
    const std::vector<std::string> statuses = ui.statuses();
    EXPECT_EQ(statuses.front(), "DISASSEMBLING");
    EXPECT_EQ(statuses.back(), "DONE");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), ""), statuses.end());
    EXPECT_GE(ui.pendingEventCalls, 16);  // every 512 words of both passes

    ScriptedUi stopping;
    // Stops once the count passes ten. With a call every 512 words a pass over 4096 words makes
    // eight, so the stop falls into the second pass, and the listing ends early without DONE.
    stopping.onPendingEvents = [&] { stopping.stop = stopping.pendingEventCalls > 10; };
    const std::vector<std::string> partial = DisassembleRom(image, nullptr, NoFat(), {}, stopping);
    EXPECT_LT(partial.size(), lines.size());
    EXPECT_NE(stopping.statuses().back(), "DONE");
}

}  // namespace
