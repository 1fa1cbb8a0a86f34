/*
 * Turns one machine instruction into its listing text: hex words, mnemonic, operand and, for some,
 * a comment. DecodeInstruction picks a class by the low two bits of the word, and class 1 picks
 * again by the call's target, since some routines take further words after the call. A decoder
 * that uses extra words moves address to the last of them, so one step from there reaches the next
 * line. Labels and word types go into run.memory on the way, and what the first pass stores there
 * is used by the second.
 */
#include "disasm/InstructionDecoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "disasm/DisasmRun.h"
#include "disasm/DisasmText.h"
#include "disasm/LabelFiles.h"
#include "model/HpCharTables.h"
#include "model/TextHelpers.h"

namespace {

// Instruction comments start 38 characters into the instruction text, which
// follows the 17-character prefix: column 56 of the line.
constexpr std::size_t kInstructionCommentColumn = 38;
// Fills the columns of the second and third word when an instruction has one word.
constexpr char kNoSecondWords[] = " ... ... ";

// Class-0 words with a row of their own.
struct FixedWord {
    unsigned word;
    int row;
};
// Searched before kGroups, which would also match these: 0x3C4 has s = 1 and n = 15, the pattern
// of ClearFlag.
constexpr FixedWord kFixedWords[] = {
    {0x030, 1}, {0x040, 2}, {0x100, 3},  {0x180, 4},  {0x140, 5},  {0x1C0, 6},
    {0x1F0, 8}, {0x3C4, 9}, {0x3C8, 10}, {0x3CC, 11}, {0x3D4, 12}, {0x3DC, 13},
};

// How n is printed after the mnemonic; None when the row needs no operand.
enum class Operand { None, Pointer, HexDigit, Register };

// The other class-0 words by bits 2-5 (s); n = bits 6-9.
struct Group {
    int row;
    bool rowPlusN;  // the row is row + n
    Operand operand;
};
// Indexed by s. 0x2A8 has s = 10 and n = 10, so it is WriteRegister with register 10; 0x0E0 has s
// = 8 and n = 3 and takes row GroupX20 + 3.
constexpr std::array<Group, 16> kGroups = {{
    {MnemonicRow::UnusedX00, false, Operand::Pointer},
    {MnemonicRow::ClearFlag, false, Operand::Pointer},
    {MnemonicRow::SetFlag, false, Operand::Pointer},
    {MnemonicRow::TestFlag, false, Operand::Pointer},
    {MnemonicRow::LoadDigit, false, Operand::HexDigit},
    {MnemonicRow::TestPointer, false, Operand::Pointer},
    {MnemonicRow::GroupX18, true, Operand::None},
    {MnemonicRow::SetPointer, false, Operand::Pointer},
    {MnemonicRow::GroupX20, true, Operand::None},
    {MnemonicRow::SelectPeripheralFlag, false, Operand::HexDigit},
    {MnemonicRow::WriteRegister, false, Operand::Register},
    {MnemonicRow::TestFlagInput, false, Operand::Pointer},
    {MnemonicRow::GroupX30, true, Operand::None},
    {MnemonicRow::GroupX18, false, Operand::None},
    {MnemonicRow::ReadRegister, false, Operand::Register},
    {MnemonicRow::Rcr, false, Operand::Pointer},
}};

// Operating-system routines whose call is followed by a third word giving a
// jump offset: GOTO or GOSUB into a quad of the caller's page.
struct QuadRoutine {
    int target;
    bool gosub;
    int quad;  // 0..3, or -1 for the caller's own quad
};
constexpr QuadRoutine kQuadRoutines[] = {
    {0x23D0, false, 0},  {0x23D2, true, 0},   {0x23D9, false, 1}, {0x23DB, true, 1},
    {0x23E2, false, 2},  {0x23E4, true, 2},   {0x23EB, false, 3}, {0x23ED, true, 3},
    {0x0FD9, false, -1}, {0x0FDA, false, -1}, {0x0FDD, true, -1}, {0x0FDE, true, -1},
};
constexpr std::array<std::string_view, 4> kQuadComments = {
    ", address in 1st Quad", ", address in 2nd Quad", ", address in 3rd Quad",
    ", address in 4th Quad"};
constexpr std::string_view kSameQuadComment = ", address in same Quad";

// The message routine MESL takes the message characters in-line.
constexpr int kMesl = 0x07EF;

// Routines taking a message number as their third word.
struct MessageRoutine {
    int target;
    std::string_view mnemonic;
};
constexpr MessageRoutine kMessageRoutines[] = {
    {0x1C6B, "MSG     "}, {0x1C6C, "MSGA    "}, {0x22F5, "ERROR   "}};

struct MessageArgument {
    unsigned value;
    std::string_view name;  // 6 characters
    std::string_view message;
};
constexpr MessageArgument kMessageArguments[] = {
    {0x018, "MSGAD ", "ALPHA DATA"},   {0x022, "MSGDE ", "DATA ERROR"},
    {0x02D, "MSGML ", "MEMORY LOST"},  {0x038, "MSGNE ", "NONEXISTENT"},
    {0x03C, "MSGNL ", "NULL"},         {0x043, "MSGPR ", "PRIVATE"},
    {0x04F, "MSGOF ", "OUT OF RANGE"}, {0x056, "MSGWR ", "PACKING"},
    {0x05F, "MSGTA ", "TRY AGAIN"},    {0x062, "MSGYES", "YES"},
    {0x064, "MSGNO ", "NO"},           {0x067, "MSGRAM", "RAM"},
    {0x06A, "MSGROM", "ROM"},
};
constexpr std::string_view kUnknownArgumentName = "wrong ";

std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.resize(width, ' ');
    return padded;
}

void AppendInstructionComment(const DisasmRun& run, std::string& text, std::string_view comment) {
    run.AppendComment(text, comment, kInstructionCommentColumn);
}

// The first 7 characters of the label column of a jump's destination.
std::string DestinationLabel(const DisasmRun& run, int destination) {
    return run.LabelColumn(destination).substr(0, 7);
}

// Word 0x000. A NOP right after a function name tells how the function
// behaves when keyed in; three or more NOPs in a row become one line.
std::string DecodeNop(DisasmRun& run, int& address, std::string text) {
    text += run.Mnemonic(MnemonicRow::Nop);
    const int offset = address & 0xFFF;
    // The tests below read neighbouring words, which for the first and last word of a page lie in
    // another page or, after masking, at the other end of this one.
    if (offset == 0x000 || offset == 0xFFF) return text;
    const DisasmMemory& memory = run.memory;
    // The word after this NOP decides: zero, a second NOP, gives Immediate, anything else
    // NULLable.
    if (memory.TypeAt(address - 1) == WordType::Name) {
        AppendInstructionComment(run, text,
                                 std::string("; NOT programmable and ") +
                                     (memory.WordAt(address + 1) == 0 ? "Immediate" : "NULLable"));
        return text;
    }
    // Folding needs three NOPs in a row, the second and third without a label, since a jump target
    // must keep a line of its own. From 0xFF4 on nothing is folded, because the interrupt entries
    // start there.
    if (offset >= 0xFF4 || memory.WordAt(address + 1) != 0 || memory.WordAt(address + 2) != 0 ||
        !memory.LabelEmpty(address + 1) || !memory.LabelEmpty(address + 2) ||
        !run.options.skipNops) {
        return text;
    }
    const int first = address;
    int count = 1;
    ++address;
    while (memory.WordAt(address) == 0 && memory.LabelEmpty(address) && (address & 0xFFF) < 0xFF4) {
        ++address;
        ++count;
    }
    // Zeros from A100 to A104 leave the loop at A105 with count 5, so one step back gives the last
    // NOP.
    --address;
    // Replaces the hex words and mnemonic built so far with the last address and the count.
    text = "- " + Hex4(address) + "  000 NOP     * " + DecStr(count) + " NOPs";
    AppendInstructionComment(
        run, text,
        "; " + DecStr(count) + " consecutive NOPs from $" + Hex4(first) + " to $" + Hex4(address));
    return text;
}

std::string DecodeClass0(DisasmRun& run, int& address, unsigned word) {
    std::string text = Hex3(word);
    if (word == 0x000) return DecodeNop(run, address, text + kNoSecondWords);
    // LDI is the one class-0 word that takes a second word, its value. It is handled early because
    // the split by s and n would send it to GroupX30 and leave the value to be listed as an
    // instruction.
    if (word == 0x130) {
        const unsigned value = run.memory.WordAt(address + 1);
        Append(text, {" ", Hex3(value), " ... "});
        text += run.Mnemonic(MnemonicRow::Ldi);
        text += Hex3(value);
        ++address;
        run.memory.SetWordType(WordType::SecondWord, address);
        return text;
    }
    text += kNoSecondWords;
    for (const FixedWord& fixed : kFixedWords) {
        if (fixed.word == word) return text + std::string(run.Mnemonic(fixed.row));
    }
    const int s = static_cast<int>((word >> 2) & 0xF);
    const int n = static_cast<int>((word >> 6) & 0xF);
    const Group& group = kGroups[static_cast<std::size_t>(s)];
    text += run.Mnemonic(group.rowPlusN ? group.row + n : group.row);
    switch (group.operand) {
        case Operand::None:
            break;
        case Operand::Pointer:
            text += PointerNumber(n);
            break;
        case Operand::HexDigit:
            text += HexDigit(n);
            break;
        case Operand::Register:
            text += RegisterName(n);
            break;
    }
    return text;
}

// MESL: the message characters follow the call, the last one ending with a
// word above 0xFF (or a zero word). The walk ends at the run's last address.
void DecodeMesl(DisasmRun& run, int& address, std::string& text, std::string& comment) {
    text += " ... ";
    text += run.Mnemonic(MnemonicRow::CallNoCarryXq);
    text += "MESL \"";
    comment = "; ";
    // address is stepped before reading, so it ends on the last message character; the limit stops
    // a message that has no end mark.
    while (address < run.end) {
        ++address;
        const unsigned character = run.memory.WordAt(address);
        run.memory.SetWordType(WordType::MessageChar, address);
        text += LcdCharToText(character);
        comment += Hex3(character) + " ";
        // The closing word belongs to the message, so the test comes after it was added.
        if (character > 0xFF || character == 0) break;
    }
    text += '"';
}

void DecodeMessageNumber(DisasmRun& run, int& address, const MessageRoutine& routine,
                         std::string& text, std::string& comment) {
    // Moves from the second word of the call to the third, which holds the message number.
    ++address;
    const unsigned value = run.memory.WordAt(address);
    run.memory.SetWordType(WordType::ThirdWord, address);
    const std::string_view call = run.Mnemonic(MnemonicRow::CallNoCarryXq);
    const MessageArgument* argument = nullptr;
    for (const MessageArgument& known : kMessageArguments) {
        if (known.value == value) argument = &known;
    }
    Append(text, {" ", Hex3(value), " "});
    text += call;
    text += routine.mnemonic;
    text += argument ? argument->name : kUnknownArgumentName;
    comment = "; " + std::string(call) + Hex4(routine.target) + ": ";
    comment += argument ? "display message \"" + std::string(argument->message) + "\""
                        : std::string("unknown argument (see 3rd byte) for ERROR/MSG/MSGA");
}

void DecodeQuadJump(DisasmRun& run, int& address, const QuadRoutine& routine, std::string_view call,
                    std::string& text, std::string& comment) {
    ++address;
    const unsigned offset = run.memory.WordAt(address);
    run.memory.SetWordType(WordType::ThirdWord, address);
    // The caller's own quad is taken from the address of the third word. With that word at A5F2
    // and offset 0x030 the destination is A000 + 0x030 + 0x400 = A430.
    const int quadStart = routine.quad < 0 ? (address & 0xC00) : routine.quad * 0x400;
    const int destination = run.pageBase + static_cast<int>(offset) + quadStart;
    // Set before DestinationLabel reads it back, so a new label already shows in this line.
    run.SetAutoLabel(destination);
    Append(text, {" ", Hex3(offset), " "});
    text += run.Mnemonic(routine.gosub ? MnemonicRow::QuadGosub : MnemonicRow::QuadGoto);
    text += DestinationLabel(run, destination) + " [" + Hex4(destination) + "]";
    comment = "; " + std::string(call) + Hex4(routine.target) +
              std::string(routine.quad < 0 ? kSameQuadComment
                                           : kQuadComments[static_cast<std::size_t>(routine.quad)]);
}

// A call or jump to any other address: named from the system label file when
// the preferences ask for it; a target in the listed pages gets a label.
void DecodeCallTarget(DisasmRun& run, int target, std::string_view call, std::string& text,
                      std::string& comment) {
    text += " ... ";
    text += call;
    const SystemLabelFile::Entry* entry = nullptr;
    // A run may come without label files, as for the FAT list, so both pointers are tested first.
    if (run.options.mainFrame && run.labelFiles && run.labelFiles->systemLabels) {
        entry = run.labelFiles->systemLabels->Find(target);
    }
    if (entry && !entry->comment.empty()) comment = "; " + entry->comment;
    // Only targets inside the listed pages get a label: memory masks the address, so A100 and 2100
    // share a cell, and a call to a system routine would put its label on an unrelated word.
    if ((target & 0xF000) == run.start || (run.options.eightK && (target & 0xE000) == run.start)) {
        run.SetAutoLabel(target);
    }
    if (entry && !entry->name.empty()) {
        text += Padded(entry->name, 8) + "[" + Hex4(target) + "]";
    } else {
        text += Hex4(target);
    }
}

std::string DecodeClass1(DisasmRun& run, int& address, unsigned word) {
    const WordType next = run.memory.TypeAt(address + 1);
    // The second word must still be plain Code or, in pass 2, carry the SecondWord tag from pass
    // 1. If it has another type, such as a name or header word, this word is not taken as a call:
    // it is marked Data, and the empty text makes RunPass decode the address again.
    if (next != WordType::Code && next != WordType::SecondWord) {
        run.memory.SetWordType(WordType::Data, address);
        return {};
    }
    const unsigned second = run.memory.WordAt(address + 1);
    std::string text = Hex3(word) + " " + Hex3(second);
    ++address;
    run.memory.SetWordType(WordType::SecondWord, address);
    // The low two bits of the second word choose among four consecutive rows from CallNoCarryXq
    // on.
    const std::string_view call =
        run.Mnemonic(MnemonicRow::CallNoCarryXq + static_cast<int>(second & 3));
    // Each word gives eight address bits, the second the high ones: 0x3BD 0x01C gives 0xEF and
    // 0x07, so target 0x07EF, MESL.
    const int target = static_cast<int>(((second >> 2) & 0xFF) << 8 | ((word >> 2) & 0xFF));

    std::string comment;
    const auto quad = std::find_if(std::begin(kQuadRoutines), std::end(kQuadRoutines),
                                   [&](const QuadRoutine& r) { return r.target == target; });
    const auto message = std::find_if(std::begin(kMessageRoutines), std::end(kMessageRoutines),
                                      [&](const MessageRoutine& r) { return r.target == target; });
    if (target == kMesl) {
        DecodeMesl(run, address, text, comment);
    } else if (message != std::end(kMessageRoutines)) {
        DecodeMessageNumber(run, address, *message, text, comment);
    } else if (quad != std::end(kQuadRoutines)) {
        DecodeQuadJump(run, address, *quad, call, text, comment);
    } else {
        DecodeCallTarget(run, target, call, text, comment);
    }
    AppendInstructionComment(run, text, comment);
    return text;
}

std::string DecodeClass2(const DisasmRun& run, unsigned word) {
    // 0x106 gives row Arithmetic + 8 and field 1.
    return Hex3(word) + kNoSecondWords +
           std::string(run.Mnemonic(MnemonicRow::Arithmetic + static_cast<int>(word >> 5))) +
           std::string(FieldName(static_cast<int>((word >> 2) & 7)));
}

// Relative jump: bits 3-9 are a 7-bit two's complement distance.
std::string DecodeClass3(DisasmRun& run, int address, unsigned word) {
    std::string text = Hex3(word) + kNoSecondWords;
    text += run.Mnemonic((word & 4) ? MnemonicRow::JumpCarry : MnemonicRow::JumpNoCarry);
    const int distance = static_cast<int>((word >> 3) & 0x7F);
    int magnitude = 0;
    int destination = 0;
    // Bit 9 is the sign. 0x3FB has distance 0x7F, whose low six bits invert to 0, and adding 1
    // gives -01; distance 0x40 gives -40, the farthest jump back.
    if (word & 0x200) {
        magnitude = (~distance & 0x3F) + 1;
        destination = address - magnitude;
        text += '-';
    } else {
        magnitude = distance & 0x3F;
        // 0x02B gives +05, from A100 to A105.
        destination = address + magnitude;
        text += '+';
    }
    // Wraps a jump past either end of the address space, so the address stays within 16 bits.
    destination &= 0xFFFF;
    run.SetAutoLabel(destination);
    text +=
        Hex2(magnitude) + " " + DestinationLabel(run, destination) + " [" + Hex4(destination) + "]";
    return text;
}

}  // namespace

// address must be that of word, and EnterAddress must have been called for it, as quad jumps use
// pageBase. Instructions of classes 2 and 3 have one word and leave address alone.
std::string DecodeInstruction(DisasmRun& run, int& address, unsigned word) {
    switch (word & 3) {
        case 0:
            return DecodeClass0(run, address, word);
        case 1:
            return DecodeClass1(run, address, word);
        case 2:
            return DecodeClass2(run, word);
        default:
            return DecodeClass3(run, address, word);
    }
}
