/*
 * Supplies the mnemonic texts of the four sets and the operand texts they share. The compact rows
 * are expanded once, at the first lookup, into a full table: empty columns take the JDA text,
 * short texts are padded, and a list of exact texts then replaces single cells. Mnemonic hands out
 * views into that table, while the operand functions index fixed arrays with masked bits and need
 * no setup.
 */
#include "disasm/MnemonicTable.h"

#include <array>
#include <string>

namespace {

// One row: JDA, HP, ZenCode and SKD41 texts without their padding; an empty
// text in the last three columns means the JDA text.
struct Row {
    // Index in the finished table, on the same numbering as MnemonicRow. The numbers have gaps (14
    // and 65, for example), and a skipped row keeps four empty texts.
    int row;
    // The columns stand in the order of the MnemonicSet values, since the set is used directly as
    // the index.
    std::array<std::string_view, 4> text;
};

// Position carries meaning here: the decoder adds an offset to the first row of a group, so
// GroupX20 (46) with n = 14 gives row 60, "?NC RTN", and Arithmetic (90) with operation 3 gives
// row 93, "A<>B". Renumbering a row changes which instruction shows its text. A row number must
// stay below MnemonicRow::Count, because the table is filled without a range check.
constexpr Row kRows[] = {
    {0, {"NOP", "", "", ""}},
    {1, {"ROMBLK", "", "", ""}},
    {2, {"WROM", "WTarv", "WTarv", ""}},
    {3, {"ENBANK1", "ENROM1", "", "ENROM1"}},
    {4, {"ENBANK2", "ENROM2", "", "ENROM2"}},
    {5, {"ENBANK3", "ENROM3", "", "ENROM3"}},
    {6, {"ENBANK4", "ENROM4", "", "ENROM4"}},
    {7, {"LDI", "", "", "LDIS&X"}},
    {8, {"WPTOG", "", "", ""}},
    {9, {"ST=0", "CLRST", "", ""}},
    {10, {"CLRKEY", "RSTKB", "", ""}},
    {11, {"?KEY", "CHKKB", "", ""}},
    {12, {"R=R-1", "DECPT", "-PT", ""}},
    {13, {"R=R+1", "INCPT", "+PT", ""}},
    {15, {"UNUSED", "", "", ""}},
    {24, {"CLRF", "ST=0", "CF", ""}},
    {25, {"SETF", "ST=1", "SF", ""}},
    {26, {"?FSET", "ST=1?", "?FS", ""}},
    {27, {"LD@R", "LC", "LC", ""}},
    {28, {"?R=", "?PT=", "?PT=", ""}},
    {29, {"UNUSED", "", "", ""}},
    {30, {"G=C", "", "", ""}},
    {31, {"C=G", "", "", ""}},
    {32, {"C<>G", "CGEX", "", ""}},
    {33, {"UNUSED", "", "", ""}},
    {34, {"M=C", "", "", ""}},
    {35, {"C=M", "", "", ""}},
    {36, {"C<>M", "CMEX", "", ""}},
    {37, {"UNUSED", "", "", ""}},
    {38, {"T=ST", "F=SB", "F=ST", ""}},
    {39, {"ST=T", "SB=F", "ST=F", ""}},
    {40, {"ST<>T", "FEXSB", "ST<>F", ""}},
    {41, {"UNUSED", "", "", ""}},
    {42, {"ST=C", "", "", ""}},
    {43, {"C=ST", "", "", ""}},
    {44, {"C<>ST", "CSTEX", "", ""}},
    {45, {"R=", "PT=", "PT=", ""}},
    {46, {"XQ>GO", "SPOPND", "CLRRTN", ""}},
    {47, {"POWOFF", "", "", ""}},
    {48, {"SLCTP", "SELP", "PT=P", ""}},
    {49, {"SLCTQ", "SELQ", "PT=Q", ""}},
    {50, {"?P=Q", "", "", ""}},
    {51, {"?LOWBAT", "?LLD", "?BAT", ""}},
    {52, {"A=B=C=0", "CLRABC", "ABC=0", ""}},
    {53, {"GOTOADR", "GOTOC", "GTOC", ""}},
    {54, {"C=KEY", "C=KEYS", "", ""}},
    {55, {"SETHEX", "", "", ""}},
    {56, {"SETDEC", "", "", ""}},
    {57, {"DSPOFF", "DISOFF", "DISOFF", ""}},
    {58, {"DSPTOG", "DISTOG", "DISTOG", ""}},
    {59, {"?C RTN", "RTNC", "CRTN", "?CRTN"}},
    {60, {"?NC RTN", "RTNNC", "NCRTN", "?NCRTN"}},
    {61, {"RTN", "", "", ""}},
    {62, {"SELPF", "", "PERTCT", ""}},
    {63, {"WRIT", "REGN=C", "REG=C", ""}},
    {64, {"?FI=", "FLG=1?", "?PF", "?FI"}},
    {66, {"N=C", "", "", ""}},
    {67, {"C=N", "", "", ""}},
    {68, {"C<>N", "CNEX", "", ""}},
    {70, {"PUSHADR", "STK=C", "STK=C", ""}},
    {71, {"POPADR", "C=STK", "C=STK", ""}},
    {73, {"GTOKEY", "GOKEYS", "", ""}},
    {74, {"RAMSLCT", "DADD=C", "", ""}},
    {75, {"UNUSED", "", "", ""}},
    {76, {"WRITDATA", "DATA=C", "WDATA", ""}},
    {77, {"FETCH S&X", "CXISA", "RDROM", "FETCHS&X"}},
    {78, {"C=C OR A", "C=CORA", "C=CORA", "C=CORA"}},
    {79, {"C=C AND A", "C=C&A", "C=CANDA", "C=CANDA"}},
    {80, {"PRPHSLCT", "PFAD=C", "PERSLCT", "PPPHSLCT"}},
    {81, {"READ", "C=REGN", "C=REG", ""}},
    {83, {"RCR", "", "", ""}},
    {84, {"?NC XQ", "GSUBNC", "NCXQ", "?NCXQ"}},
    {85, {"?C XQ", "GSUBC", "CXQ", "?CXQ"}},
    {86, {"?NC GO", "GOLNC", "NCGO", "?NCGO"}},
    {87, {"?C GO", "GOLC", "CGO", "?CGO"}},
    {88, {"GOSUB", "GSB41C", "NCXQREL", "?NCXQREL"}},
    {89, {"GOTO", "GOL41C", "NCGOREL", "?NCGOREL"}},
    {90, {"A=0", "", "", ""}},
    {91, {"B=0", "", "", ""}},
    {92, {"C=0", "", "", ""}},
    {93, {"A<>B", "ABEX", "", ""}},
    {94, {"B=A", "", "", ""}},
    {95, {"A<>C", "ACEX", "", ""}},
    {96, {"C=B", "", "", ""}},
    {97, {"B<>C", "BCEX", "", ""}},
    {98, {"A=C", "", "", ""}},
    {99, {"A=A+B", "", "", ""}},
    {100, {"A=A+C", "", "", ""}},
    {101, {"A=A+1", "", "", ""}},
    {102, {"A=A-B", "", "", ""}},
    {103, {"A=A-1", "", "", ""}},
    {104, {"A=A-C", "", "", ""}},
    {105, {"C=C+C", "", "", ""}},
    {106, {"C=C+A", "C=A+C", "C=A+C", ""}},
    {107, {"C=C+1", "", "", ""}},
    {108, {"C=A-C", "", "", ""}},
    {109, {"C=C-1", "", "", ""}},
    {110, {"C=0-C", "", "", ""}},
    {111, {"C=-C-1", "", "", ""}},
    {112, {"?B#0", "", "", ""}},
    {113, {"?C#0", "", "", ""}},
    {114, {"?A<C", "", "", ""}},
    {115, {"?A<B", "", "", ""}},
    {116, {"?A#0", "", "", ""}},
    {117, {"?A#C", "", "", ""}},
    {118, {"RSHFA", "ASR", "ASR", ""}},
    {119, {"RSHFB", "BSR", "BSR", ""}},
    {120, {"RSHFC", "CSR", "CSR", ""}},
    {121, {"LSHFA", "ASL", "ASL", ""}},
    {122, {"JC", "GOC", "", ""}},
    {123, {"JNC", "GONC", "", ""}},
};

// Texts stored exactly as given instead of padded to 8 characters; the
// operand follows them directly.
struct ExactText {
    // Names one cell, a row in a single set; the other sets of that row keep their padded text.
    int row;
    MnemonicSet set;
    std::string_view text;
};

// The jump texts are only 4 or 5 characters wide, blanks included, and "SLCTQ    " is 9 wide,
// which padding to 8 would not produce. The trailing blanks are part of the text, and removing
// them shifts the operand.
constexpr ExactText kExactTexts[] = {
    {49, MnemonicSet::Skd41, "SLCTQ    "}, {77, MnemonicSet::Jda, "FETCH S&X"},
    {79, MnemonicSet::Jda, "C=C AND A"},   {122, MnemonicSet::Jda, "JC  "},
    {122, MnemonicSet::Hp, "GOC  "},       {122, MnemonicSet::ZenCode, "JC  "},
    {122, MnemonicSet::Skd41, "JC  "},     {123, MnemonicSet::Jda, "JNC "},
    {123, MnemonicSet::Hp, "GONC "},       {123, MnemonicSet::ZenCode, "JNC "},
    {123, MnemonicSet::Skd41, "JNC "},
};

// A minimum and not a limit: a longer text such as "C=C AND A", with 9 characters, is kept whole.
constexpr std::size_t kPaddedWidth = 8;

using StoredTable = std::array<std::array<std::string, 4>, MnemonicRow::Count>;

// Row 59 shows the expansion: the JDA text "?C RTN" gets two blanks, the HP text "RTNC" four. In
// row 61 the three empty columns all become "RTN" with five blanks.
StoredTable BuildStoredTable() {
    StoredTable table;
    for (const Row& row : kRows) {
        for (std::size_t set = 0; set < 4; ++set) {
            std::string text(row.text[set].empty() ? row.text[0] : row.text[set]);
            if (text.size() < kPaddedWidth) text.resize(kPaddedWidth, ' ');
            table[static_cast<std::size_t>(row.row)][set] = text;
        }
    }
    // Must follow the padding loop, which writes all four cells of each listed row and would
    // overwrite these texts.
    for (const ExactText& exact : kExactTexts) {
        table[static_cast<std::size_t>(exact.row)][static_cast<std::size_t>(exact.set)] =
            exact.text;
    }
    return table;
}

// Indexed by the 4-bit code in the instruction, not by the number it stands for: code 0 gives "3"
// and code 14 gives "0". Each number from 0 to 15 occurs once.
constexpr std::array<std::string_view, 16> kPointerNumbers = {
    "3", "4", "5", "10", "8", "6", "11", "14", "2", "9", "7", "13", "1", "12", "0", "15"};

// Every text is 5 characters wide, the one-digit numbers having a blank in front, so what follows
// a register operand stays aligned.
constexpr std::array<std::string_view, 16> kRegisterNames = {
    "( 0)T", "( 1)Z", "( 2)Y", "( 3)X", "( 4)L", "( 5)M", "( 6)N", "( 7)O",
    "( 8)P", "( 9)Q", "(10)+", "(11)a", "(12)b", "(13)c", "(14)d", "(15)e"};

// These are one to three characters long and carry no padding of their own.
constexpr std::array<std::string_view, 8> kFieldNames = {"@R",  "S&X", "R<-", "ALL",
                                                         "P-Q", "XS",  "M",   "MS"};

}  // namespace

// The table is a function-local static, built by the first call and kept until the program ends,
// so the returned views stay valid that long. A row or set outside the table gives an empty view
// instead of an invalid index.
std::string_view Mnemonic(int row, MnemonicSet set) {
    static const StoredTable table = BuildStoredTable();
    const int column = static_cast<int>(set);
    if (row < 0 || row >= MnemonicRow::Count || column < 0 || column > 3) return {};
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// The mask accepts a value that still has higher bits set: 0x1C becomes 12 and gives "1".
std::string_view PointerNumber(int n) {
    return kPointerNumbers[static_cast<std::size_t>(n & 0xF)];
}

std::string_view RegisterName(int n) {
    return kRegisterNames[static_cast<std::size_t>(n & 0xF)];
}

// Only the low three bits count, so 9 selects the same field as 1, "S&X".
std::string_view FieldName(int f) {
    return kFieldNames[static_cast<std::size_t>(f & 0x7)];
}
