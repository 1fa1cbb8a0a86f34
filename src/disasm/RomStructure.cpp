/*
 * Marks the fixed parts of a ROM page in the disassembler's memory and writes the listing lines
 * for them. TagRomHeader gives types and labels to the known places of each page; the line
 * functions then format the words so marked. FatEntryLine also types what it points at, so
 * entries, names and user programs become known only as the FAT is listed. Functions that use
 * several words leave `address` on the last one, and results for later lines are kept in the run.
 */
#include "disasm/RomStructure.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "disasm/DisasmRun.h"
#include "disasm/InstructionDecoder.h"
#include "disasm/LabelFiles.h"
#include "model/HpCharTables.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"

namespace {

// With the three digits before it this fills the 11-character hexadecimal column and its blank, so
// one-word lines align with instructions.
constexpr char kNoSecondWords[] = " ... ... ";
constexpr int kMaxFatEntries = 65;
constexpr int kFirstInterrupt = 0xFF4;
constexpr int kLastInterrupt = 0xFFA;
constexpr int kFirstRevision = 0xFFB;
constexpr int kLastRevision = 0xFFE;
constexpr unsigned kUserCodeFlag = 0x200;  // FAT entry word 1; program header
constexpr unsigned kLastNameChar = 0x080;

// One text for each word from FF4 to FFA, in address order; InterruptLine uses the distance from
// FF4 as the index.
constexpr std::array<std::string_view, 7> kInterruptComments = {
    "; PAUSE interrupt",        "; After each program line",
    "; Awaken from DEEP SLEEP", "; Turn OFF by key or XEQ OFF",
    "; I/O service flag set",   "; Awaken by pressing ON key",
    "; MEMORY LOST interrupt"};

// The prompt of an MCODE function, from bits 8-9 of its first two name
// characters: 16 * first character's bits + second's; a one-character name
// gives its own bits only.
struct Prompt {
    // First character's bits 2 and second's 1 give 16 * 2 + 1 = 33, "Prompt: non-null Alpha".
    int code;
    std::string_view text;
};
// A code without a row, such as 0, adds no prompt to the comment.
constexpr Prompt kPrompts[] = {
    {1, "Prompt: Alpha (null input valid)"},
    {2, "Prompt: 2 digit ST INF IND_ST + - * /"},
    {3, "Prompt: 2 digit or non-null Alpha"},
    {16, "Prompt: Invalid combination"},
    {17, "Prompt: 3 digits"},
    {18, "Prompt: 2 digits ST IND IND_ST"},
    {19, "Prompt: 2 digits IND IND_ST non-null Alpha"},
    {32, "Prompt: Invalid combination"},
    {33, "Prompt: non-null Alpha"},
    {34, "Prompt: 2 digits IND IND_ST"},
    {35, "Prompt: 2 digits or non-null Alpha"},
    {48, "Prompt: Invalid combination"},
    {49, "Prompt: 1 digit IND IND_ST"},
    {50, "Prompt: 2 digits IND IND_ST"},
    {51, "Prompt: 2 digits IND IND_ST non-null Alpha . .."},
};

int PromptBits(unsigned word) {
    return static_cast<int>((word >> 8) & 3);
}

// Types and labels one 4K page whose first address is `page`. Without a FAT only the checksum word
// is marked. With one, the interrupt, revision and checksum words are marked whatever the entry
// count says.
void TagPage(DisasmRun& run, int page) {
    DisasmMemory& memory = run.memory;
    if (!run.options.hasFat) {
        memory.SetWordType(WordType::Checksum, page + ChecksumWord);
        memory.SetLabel(page + ChecksumWord, "CHECKSUM");
        return;
    }
    memory.SetWordType(WordType::Xrom, page + XromWord);
    memory.SetLabel(page + XromWord, "XROMNUM");
    memory.SetWordType(WordType::FatCount, page + FunctionCountWord);
    memory.SetLabel(page + FunctionCountWord, "FATENTRIES");
    const int count = static_cast<int>(memory.WordAt(page + FunctionCountWord));
    // A count of 0 or above 65 is not taken as a FAT length, and no entry or end words are typed
    // then.
    if (count >= 1 && count <= kMaxFatEntries) {
        // Three entries give 2 * 3 + 2 = 8: the entries end at word 7, and words 8 and 9 are the
        // end mark.
        const int fatEnd = 2 * count + 2;
        for (int i = fatEnd; i <= fatEnd + 1; ++i) {
            memory.SetWordType(WordType::FatEnd, page + i);
            memory.SetLabel(page + i, "FATEND");
        }
        const std::string xrom = "XROM " + Dec2(memory.WordAt(page + XromWord)) + ",";
        for (int i = FatStartWord; i < fatEnd; ++i) {
            memory.SetWordType(WordType::FatEntry, page + i);
            // Both words of an entry get the same number: words 4 and 5 each give i / 2 - 1 = 1.
            memory.SetLabel(page + i, xrom + Dec2(i / 2 - 1));
        }
    }
    for (int i = kFirstInterrupt; i <= kLastInterrupt; ++i) {
        memory.SetWordType(WordType::Interrupt, page + i);
        memory.SetLabel(page + i, "ENTRY");
    }
    for (int i = kFirstRevision; i <= kLastRevision; ++i) {
        memory.SetWordType(WordType::Revision, page + i);
        memory.SetLabel(page + i, "ROMREV");
    }
    memory.SetWordType(WordType::Checksum, page + ChecksumWord);
    memory.SetLabel(page + ChecksumWord, "CHECKSUM");
}

// The types that WalkMcodeName leaves alone when a name reaches down into the header.
bool IsHeaderWord(WordType type) {
    return type == WordType::Xrom || type == WordType::FatCount || type == WordType::FatEntry ||
           type == WordType::FatEnd;
}

// The name of an MCODE function is stored backwards below its entry, the
// last character marked by bit 7. Returns the name's lowest address: the walk
// down stops after the marked word, or at the start of the page when no word
// is marked. It passes header and FAT words too, so a name that reaches into
// them is read whole.
int NameBottom(const DisasmMemory& memory, int entry) {
    const int pageStart = entry & 0xF000;
    // An entry on the first word of a page has no room for a name. Returning the entry itself
    // makes the loop in WalkMcodeName, which starts one word lower, run zero times.
    if (entry <= pageStart) return entry;
    // With the entry at 4050 and bit 7 set in the word at 404D, the walk tests 404F, 404E and 404D
    // and returns 404D, a name of three characters.
    int p = entry - 1;
    while (p > pageStart && !(memory.WordAt(p) & kLastNameChar)) --p;
    return p;
}

// Types the name's words as name characters, except the header and FAT words
// among them: those keep their type, so the FAT is still listed entry by
// entry, and the name line shows their characters all the same.
std::string WalkMcodeName(DisasmRun& run, int entry) {
    std::string name;
    const int bottom = NameBottom(run.memory, entry);
    // Going down from the entry yields the characters in reading order.
    for (int p = entry - 1; p >= bottom; --p) {
        if (!IsHeaderWord(run.memory.TypeAt(p))) run.memory.SetWordType(WordType::Name, p);
        name += LcdCharToText(run.memory.WordAt(p));
    }
    return name;
}

// A user-code program: the global label at the entry, and everything back to
// the program header (the first word below with bit 9 set) is user code.
std::string TagUserProgram(DisasmRun& run, int entry) {
    DisasmMemory& memory = run.memory;
    // The low four bits of the third word count one more than the characters of the name: a length
    // of 5 reads entry + 4 to entry + 7, four characters. A length of 0 or 1 gives an empty name.
    const int length = static_cast<int>(memory.WordAt(entry + 2) & 0x0F);
    std::string name;
    for (int p = entry + 4; p <= entry + length + 2; ++p)
        name += HpCharToText(memory.WordAt(p) & 0xFF);
    memory.SetLabel(entry, "U:" + name);
    const int pageStart = entry & 0xF000;
    // The word with bit 9 set is the second of the two header words, so the one below it is typed
    // with it unless that would leave the page. When no such word is found, everything down to the
    // start of the page is typed as user code.
    for (int p = entry - 1; p >= pageStart; --p) {
        if (memory.WordAt(p) & kUserCodeFlag) {
            if (p > pageStart) memory.SetWordType(WordType::UserHeader, p - 1);
            memory.SetWordType(WordType::UserHeader, p);
            break;
        }
        memory.SetWordType(WordType::UserCode, p);
    }
    // The walk began below the entry, so the first four words of the label itself are typed here.
    for (int p = entry; p <= entry + 3; ++p) memory.SetWordType(WordType::UserCode, p);
    return name;
}

}  // namespace

// Prepares the types and labels that the line functions rely on, so it has to run before any line
// is decoded. System labels are used for base pages below 10 only, and only when the label file
// was loaded; an 8K ROM at page 4 takes the labels of pages 4 and 5.
void TagRomHeader(DisasmRun& run) {
    if (run.basePage < 10 && run.labelFiles && run.labelFiles->systemLabels) {
        for (const auto& label : run.labelFiles->systemLabels->PageLabels()) {
            if (label.page == run.basePage ||
                (run.options.eightK && label.page == run.basePage + 1))
                run.memory.SetLabel(label.address, label.name);
        }
    }
    TagPage(run, run.start);
    // The second half of an 8K ROM has a header, interrupt words and checksum of its own.
    if (run.options.eightK) TagPage(run, run.start + 0x1000);
}

// Besides writing the line it stores the XROM number in the run, separately for the lower and the
// upper page.
std::string XromLine(DisasmRun& run, int address) {
    const unsigned word = run.memory.WordAt(address);
    std::string text = run.Prefix(address) + Hex3(word) + kNoSecondWords;
    run.AppendComment(text, "; XROM number    %" + Dec3(word));
    (run.upper4K ? run.xromOfUpperPage : run.xromOfLowerPage) = static_cast<int>(word);
    return text;
}

std::string FatCountLine(DisasmRun& run, int address) {
    const unsigned word = run.memory.WordAt(address);
    std::string text = run.Prefix(address) + Hex3(word) + kNoSecondWords;
    run.AppendComment(text, "; # FAT Entries  %" + Dec3(word));
    run.blankLinePending = true;
    return text;
}

// Lists one two-word FAT entry and resolves its target to an address in this page or in the other
// half of an 8K ROM. The word found there is typed and labelled, and the name read from it goes
// into the line and into `fatNames`.
std::string FatEntryLine(DisasmRun& run, int& address) {
    const unsigned first = run.memory.WordAt(address);
    const unsigned second = run.memory.WordAt(address + 1);
    std::string text = run.Prefix(address) + Hex3(first) + " " + Hex3(second) + " ... ";
    // Both words have been read and the prefix is built, so `address` can move to the second word;
    // the early return below depends on this as well.
    ++address;
    // Each word gives its low byte, high byte first: 203 and 045 make 0345, and the 200 bit in the
    // first marks user code.
    const int target = static_cast<int>((first & 0xFF) << 8 | (second & 0xFF));
    const bool userCode = (first & kUserCodeFlag) != 0;
    std::string comment;
    int entry = 0;
    if (target <= 0x0FFF) {
        entry = run.pageBase + target;
    } else if (run.options.eightK && (target & 0xF000) == 0x1000 && !run.upper4K) {
        // With the ROM at 4000, target 1234 seen from the lower page becomes 234 + 4000 + 1000 =
        // 5234.
        entry = (target & 0xFFF) + run.start + 0x1000;
        comment = "; Function in Upper 4K";
    } else if (run.options.eightK && target > 0xEFFF && run.upper4K) {
        // A target from F000 up is a negative 16-bit offset: from the upper page at 5000, F234
        // leads to 14234, which is 4234 in 16 bits. The sum here gives the same, 234 + 4000.
        entry = (target & 0xFFF) + run.start;
        comment = "; Function in Lower 4K";
    } else {
        // The target is printed as stored, and the return comes before anything is typed, labelled
        // or entered in `fatNames`.
        text += Hex4(target) + "  ";
        run.AppendComment(
            text, std::string("; Function outside page ") + (userCode ? " (UCode)" : " (MCode)"));
        return text;
    }
    text += Hex4(entry) + "  ";
    std::string name;
    if (!userCode) {
        // An entry that is already a character of another function's name keeps that type, so the
        // other name is not split.
        if (run.memory.TypeAt(entry) != WordType::Name)
            run.memory.SetWordType(WordType::Entry, entry);
        name = WalkMcodeName(run, entry);
        text += name;
        run.memory.SetLabel(entry, "\"" + name + "\"");
        run.AppendComment(text, comment);
    } else {
        name = TagUserProgram(run, entry);
        const std::size_t length = run.memory.WordAt(entry + 2) & 0x0F;
        text += "\"" + name + "\"";
        // A length of 5 means four characters; with two quotes and six blanks the name takes 12
        // columns.
        if (length < 11) text += std::string(11 - length, ' ');
        // The lone semicolon makes the text a comment when no note about the other 4K was set.
        run.AppendComment(text, (comment.empty() ? std::string(";") : comment) + " (UCode)");
    }
    // `address` is on the second word here, so offset 3 gives index 0 and offset 5 gives index 1.
    // The check below keeps the index inside `fatNames`.
    const int index = ((address & 0xFFF) - 1) / 2 - 1;
    if (index >= 0 && index < kFatNameEntries) {
        run.fatNames[run.upper4K ? 1 : 0][static_cast<std::size_t>(index)] =
            name.substr(0, kFatNameWidth);
    }
    return text;
}

// Takes both end words in one line and leaves `address` on the second.
std::string FatEndLine(DisasmRun& run, int& address) {
    std::string text = run.Prefix(address) + Hex3(run.memory.WordAt(address)) + " " +
                       Hex3(run.memory.WordAt(address + 1)) + " ... ";
    run.AppendComment(text, "; End of FAT");
    ++address;
    run.blankLinePending = true;
    return text;
}

// Lists a whole name as one line, headed by the address of the function and not by that of the
// name. It starts on the lowest word typed as a name and climbs to the first word of another type,
// which is the entry.
std::string FunctionNameLine(DisasmRun& run, int& address) {
    const DisasmMemory& memory = run.memory;
    int entry = address + 1;
    while (memory.TypeAt(entry) == WordType::Name && entry - address < kDisasmCells) ++entry;
    run.Emit("");
    // Below the lowest name word the name may go on through header words.
    const int bottom = std::min(address, NameBottom(memory, entry));
    std::string text = run.LabelColumn(address) + Hex4(entry) + " ... ... ... \"";
    std::string comment = "; ";
    for (int p = entry - 1; p >= bottom; --p) {
        text += LcdCharToText(memory.WordAt(p));
        comment += Hex3(memory.WordAt(p)) + " ";
    }
    text += '"';
    const unsigned firstChar = memory.WordAt(entry - 1);
    // Bit 7 on the first character means the name has only one, and the word below is then not
    // part of it. Otherwise bits 1 and 2 give 16 + 2 = 18, "Prompt: 2 digits ST IND IND_ST".
    const int code = (firstChar & kLastNameChar)
                         ? PromptBits(firstChar)
                         : 16 * PromptBits(memory.WordAt(entry - 2)) + PromptBits(firstChar);
    for (const Prompt& prompt : kPrompts) {
        if (prompt.code == code) comment += "/ " + std::string(prompt.text);
    }
    run.AppendComment(text, comment);
    // The name's last word, so the entry itself is the next to be listed.
    address = entry - 1;
    return text;
}

std::string InterruptLine(DisasmRun& run, int& address) {
    // Taken before decoding, which can move `address` off the interrupt word and so change the
    // comment chosen.
    const int offset = address & 0xFFF;
    if (offset == kFirstInterrupt) run.Emit("");
    const std::string prefix = run.Prefix(address);
    const std::string instruction = DecodeInstruction(run, address, run.memory.WordAt(address));
    // The word was typed as data; passing on the empty result gets it decoded again without an
    // interrupt comment.
    if (instruction.empty()) return {};
    std::string text = prefix + instruction;
    if (offset >= kFirstInterrupt && offset <= kLastInterrupt)
        run.AppendComment(text,
                          kInterruptComments[static_cast<std::size_t>(offset - kFirstInterrupt)]);
    return text;
}

// Takes four words, stored backwards: if they hold A, 1, B and C in address order, the text is
// "CB-1A". The comment gives the words in the same reversed order.
std::string RevisionLine(DisasmRun& run, int& address) {
    const DisasmMemory& memory = run.memory;
    run.Emit("");
    std::string text = run.Prefix(address) + Hex3(memory.WordAt(address)) + kNoSecondWords + "\"";
    text += LcdCharToText(memory.WordAt(address + 3));
    text += LcdCharToText(memory.WordAt(address + 2));
    text += '-';
    text += LcdCharToText(memory.WordAt(address + 1));
    text += LcdCharToText(memory.WordAt(address));
    text += "\"    ";
    std::string comment = "; ";
    for (int i = 3; i >= 0; --i) comment += Hex3(memory.WordAt(address + i)) + " ";
    run.AppendComment(text, comment);
    address += 3;
    return text;
}

// The column shows the stored checksum and the comment the one computed from the page image, so
// the two can be compared in the listing.
std::string ChecksumLine(DisasmRun& run, int address) {
    run.Emit("");
    std::string text = run.Prefix(address) + Hex3(run.memory.WordAt(address)) + kNoSecondWords;
    run.AppendComment(text,
                      "; Calculated Checksum: " + Hex3(RomChecksum(run.memory.PageImage(address))));
    if (!run.upper4K && run.pass == 2) run.blankLinePending = true;
    return text;
}

// The two header words give the program's size: 003 and 150 mean 3 registers and 5 bytes, 7 * 3 +
// 5 = 26 bytes in all. Bit 8 of the second word, set in this example, marks the program as
// private.
std::string UserHeaderLine(DisasmRun& run, int& address) {
    const unsigned registers = run.memory.WordAt(address);
    const unsigned flags = run.memory.WordAt(address + 1);
    const unsigned bytes = (flags >> 4) & 0xF;
    run.Emit("");
    std::string text = run.UserLabelColumn(address) + Hex4(address) + " " + Hex3(registers) + " " +
                       Hex3(flags) + " ... ";
    run.AppendComment(text, "; UserCode: " + DecStr(7 * registers + bytes) + " bytes (" +
                                DecStr(registers) + " regs + " + DecStr(bytes) + " bytes) " +
                                ((flags & 0x100) ? "PRIVATE" : "NONPRIVATE"));
    ++address;
    return text;
}
