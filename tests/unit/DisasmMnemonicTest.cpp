/*
 * Checks the decoder's text for single instruction words in four mnemonic sets, the widths of the
 * stored mnemonics, and how the user's settings become disassembler options. Each decoded word
 * gets a run of its own, so no label or page carries over between cases. The expected strings are
 * complete, trailing blanks included, so a change of padding fails just as a change of name does.
 * The width test reads the mnemonic table directly, without the decoder.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "disasm/DisasmRun.h"
#include "disasm/InstructionDecoder.h"
#include "disasm/MnemonicTable.h"
#include "prefs/Settings.h"

namespace {

// Decodes one word as if it stood at A100. The argument next counts only for word 0x130; for other
// words the page holds zeros.
std::string Decode(unsigned word, MnemonicSet set, unsigned next = 0x005) {
    DisasmOptions options;
    options.mnemonics = set;
    DisasmRun run(options, nullptr);
    run.memory.LoadPage(0, RomImage{});
    // Jump targets in the cases count from here: 0x3FB holds 0x7F in its upper seven bits, -1 in
    // two's complement, so its text names A0FF, while 0x00F holds 1 there and names A101.
    int address = 0xA100;
    run.EnterAddress(address);
    if (word == 0x130) {
        RomImage image{};
        // A100 is offset 0x100 of its page, so the following word belongs at 0x101.
        image[0x101] = static_cast<std::uint16_t>(next);
        run.memory.LoadPage(0, image);
    }
    return DecodeInstruction(run, address, word);
}

TEST(DisasmMnemonics, InstructionsInEachSet) {
    constexpr auto Jda = MnemonicSet::Jda;
    constexpr auto Hp = MnemonicSet::Hp;
    constexpr auto Zen = MnemonicSet::ZenCode;
    constexpr auto Skd = MnemonicSet::Skd41;
    const struct {
        unsigned word;
        MnemonicSet set;
        const char* text;
    } cases[] = {
        // Arithmetic: the same text in HP and JDA, or a set's own.
        {0x2E2, Jda, "2E2 ... ... ?C#0    @R"},
        {0x2E2, Hp, "2E2 ... ... ?C#0    @R"},
        {0x202, Jda, "202 ... ... C=C+A   @R"},
        {0x202, Hp, "202 ... ... C=A+C   @R"},
        {0x202, Zen, "202 ... ... C=A+C   @R"},
        {0x202, Skd, "202 ... ... C=C+A   @R"},
        {0x0AE, Jda, "0AE ... ... A<>C    ALL"},
        {0x0AE, Hp, "0AE ... ... ACEX    ALL"},
        {0x3FE, Zen, "3FE ... ... ASL     MS"},
        // Pointer, flag and digit operands.
        {0x004, Jda, "004 ... ... CLRF    3"},
        {0x004, Hp, "004 ... ... ST=0    3"},
        {0x004, Zen, "004 ... ... CF      3"},
        {0x384, Jda, "384 ... ... CLRF    0"},
        {0x080, Jda, "080 ... ... UNUSED  5"},
        {0x3D0, Hp, "3D0 ... ... LC      F"},
        {0x024, Zen, "024 ... ... PERTCT  0"},
        {0x03C, Skd, "03C ... ... RCR     3"},
        {0x2EC, Skd, "2EC ... ... ?FI     13"},
        // Register operands.
        {0x028, Jda, "028 ... ... WRIT    ( 0)T"},
        {0x028, Hp, "028 ... ... REGN=C  ( 0)T"},
        {0x3F8, Zen, "3F8 ... ... C=REG   (15)e"},
        // Whole words and groups without operand.
        {0x040, Hp, "040 ... ... WTarv   "},
        {0x100, Skd, "100 ... ... ENROM1  "},
        {0x3D4, Zen, "3D4 ... ... -PT     "},
        {0x034, Jda, "034 ... ... UNUSED  "},
        {0x058, Jda, "058 ... ... G=C     "},
        {0x360, Jda, "360 ... ... ?C RTN  "},
        {0x360, Hp, "360 ... ... RTNC    "},
        {0x360, Zen, "360 ... ... CRTN    "},
        {0x360, Skd, "360 ... ... ?CRTN   "},
        {0x230, Hp, "230 ... ... GOKEYS  "},
        // Texts stored narrower or wider than 8 characters.
        {0x0E0, Jda, "0E0 ... ... SLCTQ   "},
        {0x0E0, Skd, "0E0 ... ... SLCTQ    "},
        {0x330, Jda, "330 ... ... FETCH S&X"},
        {0x330, Skd, "330 ... ... FETCHS&X"},
        {0x3B0, Jda, "3B0 ... ... C=C AND A"},
        {0x3B0, Zen, "3B0 ... ... C=CANDA "},
        {0x3FB, Hp, "3FB ... ... GONC -01 LB_A0FF [A0FF]"},
        {0x3FF, Hp, "3FF ... ... GOC  -01 LB_A0FF [A0FF]"},
        {0x3FB, Zen, "3FB ... ... JNC -01 LB_A0FF [A0FF]"},
        {0x00F, Skd, "00F ... ... JC  +01 [LB_A10 [A101]"},
        // Load immediate takes the next word.
        {0x130, Jda, "130 005 ... LDI     005"},
        {0x130, Skd, "130 005 ... LDIS&X  005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(c.word, c.set), c.text)
            << std::hex << c.word << " set " << static_cast<int>(c.set);
    }
}

TEST(DisasmMnemonics, StoredWidths) {
    // Row and set of the texts that are nine characters wide, one past the usual eight.
    const std::set<std::pair<int, MnemonicSet>> exact = {
        {49, MnemonicSet::Skd41}, {77, MnemonicSet::Jda}, {79, MnemonicSet::Jda}};
    int used = 0;
    for (int row = 0; row < MnemonicRow::Count; ++row) {
        for (int set = 0; set < 4; ++set) {
            const MnemonicSet s = static_cast<MnemonicSet>(set);
            const std::string_view text = Mnemonic(row, s);
            // An empty text is left out of the count, so the total below notices a mnemonic that
            // got lost.
            if (text.empty()) continue;
            ++used;
            // Jump texts are narrower, with the signed distance right after them: "GONC " takes
            // five characters in Hp, "JNC " four in ZenCode.
            if (row == MnemonicRow::JumpCarry || row == MnemonicRow::JumpNoCarry) {
                EXPECT_EQ(text.size(), s == MnemonicSet::Hp ? 5u : 4u) << row;
            } else if (exact.contains({row, s})) {
                EXPECT_EQ(text.size(), 9u) << row;
            } else {
                EXPECT_EQ(text.size(), 8u) << row << " " << set;
            }
        }
    }
    // 111 rows times four sets gives 444; a row filled in for only some of the sets fails here.
    EXPECT_EQ(used, (124 - 13) * 4);  // rows 14, 16-23, 65, 69, 72 and 82 are never used
    EXPECT_EQ(Mnemonic(14, MnemonicSet::Jda), "");
    EXPECT_EQ(Mnemonic(MnemonicRow::Count, MnemonicSet::Jda), "");
}

}  // namespace

namespace {

TEST(DisasmOptions, TakenFromTheSettings) {
    Settings settings;
    // Untouched settings and default-built options must agree, so a default changed on one side
    // only fails here.
    EXPECT_EQ(DisasmOptionsFromSettings(settings), DisasmOptions{});
    settings.Comments = false;
    settings.AutoLabel = false;
    settings.MainFrame = true;
    settings.XROM = false;
    settings.SkipNOPs = false;
    settings.Mnemonics = 2;
    const DisasmOptions options = DisasmOptionsFromSettings(settings);
    EXPECT_FALSE(options.comments || options.autoLabel || options.xromFile || options.skipNops);
    EXPECT_TRUE(options.mainFrame);
    EXPECT_EQ(options.mnemonics, MnemonicSet::ZenCode);
    EXPECT_EQ(options.basePage, 0xA);
    settings.Mnemonics = 7;  // a hand-edited settings file
    // The sets are numbered 0 to 3, so 7 names none of them and has to fall back to Jda.
    EXPECT_EQ(DisasmOptionsFromSettings(settings).mnemonics, MnemonicSet::Jda);
}

}  // namespace
