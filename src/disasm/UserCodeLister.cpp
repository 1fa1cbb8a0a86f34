/*
 * Decodes user-code program bytes into listing lines, one per program line. ListUserProgram calls
 * DecodeUserLine until that sets programEnded or the run's last address is passed. DecodeUserLine
 * looks up the first byte in a table, builds a left part of label, address and words and a right
 * part of number, name and operand, and fetches the remaining bytes through a LineReader. They
 * share the address by reference, so each fetch moves the caller's position and types the word as
 * user code in the run's memory.
 */
#include "disasm/UserCodeLister.h"

#include "disasm/DisasmRun.h"
#include "disasm/DisasmText.h"
#include "disasm/FocalByteTable.h"
#include "disasm/LabelFiles.h"
#include "model/HpCharTables.h"
#include "model/TextHelpers.h"

namespace {

// Comments of user-code lines start this far into the right-hand part.
constexpr std::size_t kUserCommentColumn = 26;
// Set in the first word of a program line; a digit line runs on while the next word has it clear.
constexpr unsigned kLineStartBit = 0x100;

// Reads the bytes of one program line, typing each as user code. The words
// after the first are shown by the byte they hold, their low 8 bits.
class LineReader {
  public:
    // Types the line's first word, which the caller has already read. The address then moves only
    // in NextWord, so it ends on the last word used.
    LineReader(DisasmRun& run, int& address) : run_(run), address_(address) {
        run_.memory.SetWordType(WordType::UserCode, address_);
    }
    // The next word of the program.
    unsigned NextWord() {
        ++address_;
        run_.memory.SetWordType(WordType::UserCode, address_);
        return run_.memory.WordAt(address_);
    }
    unsigned NextByte() { return NextWord() & 0xFF; }
    // Whether the word after the current one continues this line.
    bool LineContinues() const {
        // The range test comes first so that the peek stays within the run.
        return address_ < run_.end && !(run_.memory.WordAt(address_ + 1) & kLineStartBit);
    }
    int Address() const { return address_; }

  private:
    DisasmRun& run_;
    int& address_;
};

// Bytes that get a star before the name. 0xC0 to 0xCD can also start an END, and that case takes
// the star off again.
bool IsLabelByte(unsigned byte) {
    return (byte >= 0x01 && byte <= 0x0F) || (byte >= 0xC0 && byte <= 0xCD) || byte == 0xCF;
}

void AppendUserComment(const DisasmRun& run, std::string& right, const std::string& comment) {
    if (!run.options.comments) return;
    if (right.size() < kUserCommentColumn) right.resize(kUserCommentColumn, ' ');
    right += "; " + comment;
}

// n characters that follow, onto the right part, their bytes into the list.
void ReadCharacters(LineReader& reader, int n, std::string& right, std::string& bytes) {
    // A count of zero or less reads nothing, as for a global label whose length nibble is 0 and
    // gives -1.
    for (int i = 0; i < n; ++i) {
        const unsigned byte = reader.NextByte();
        right += HpCharToText(byte);
        bytes += Hex2(byte) + " ";
    }
}

// The name of XROM x, function f: from this ROM's FAT when the number is the
// listed page's own, else from XROM.TXT.
bool FindXromName(const DisasmRun& run, int x, int f, std::string& name, std::string& module) {
    // Slot 0 of a name list serves as the ROM's title. An own function with an empty name ends as
    // not found, without a look in XROM.TXT.
    if (x == run.xromOfLowerPage && f < kFatNameEntries) {
        const auto& names = run.fatNames[0];
        name = names[static_cast<std::size_t>(f)];
        module = "in [" + names[0] + "], this ROM";
        if (run.options.eightK) module += ", 1st 4K";
    } else if (run.options.eightK && x == run.xromOfUpperPage && f < kFatNameEntries) {
        const auto& names = run.fatNames[1];
        name = names[static_cast<std::size_t>(f)];
        module = "in [" + names[0] + "], this ROM, 2nd 4K";
    } else if (run.options.xromFile && run.labelFiles && run.labelFiles->xromNames) {
        if (const XromNameFile::Entry* entry = run.labelFiles->xromNames->Find(x, f)) {
            name = entry->name;
            module = entry->module;
        }
    }
    return !name.empty();
}

}  // namespace

std::string ListUserProgram(DisasmRun& run, int& address) {
    run.userCodeLineNumber = 1;
    run.programEnded = false;
    do {
        std::string line = DecodeUserLine(run, address);
        ++address;
        run.Emit(std::move(line));
    } while (!run.programEnded && address <= run.end);
    // The loop has stepped past the last line, while the caller expects the last byte used.
    --address;
    run.blankLinePending = true;
    return "            END OF USER CODE";
}

std::string DecodeUserLine(DisasmRun& run, int& address) {
    const int lineStart = address;
    const unsigned word = run.memory.WordAt(address);
    const unsigned byte = word & 0xFF;
    const FocalByte info = FocalByteInfo(byte);
    // The label column comes before the line's words are typed as user code,
    // which drops an automatic label: a jump decoded later in the first pass
    // may have set one here, and it shows as blanks.
    std::string left = run.UserLabelColumn(address) + Hex4(address) + " " + Hex3(word);
    LineReader reader(run, address);
    std::string right = Dec3(run.userCodeLineNumber) + " " + (IsLabelByte(byte) ? "*" : " ");
    right += info.name;

    switch (info.argument) {
        case FocalArgument::None:
            left += " ... ... ";
            break;
        case FocalArgument::Register: {
            const unsigned operand = reader.NextByte();
            Append(left, {" ", Hex3(operand), " ... "});
            right += (operand & 0x80 ? "IND " : "") + OperandText(operand);
            break;
        }
        case FocalArgument::Xrom: {
            const unsigned operand = reader.NextByte();
            Append(left, {" ", Hex3(operand), " ... "});
            // The XROM number is split over both bytes, the function number is the low 6 bits of
            // the second: 0xA2 0xC3 gives 2 * 4 + 3 = 11 and 3, XROM 11,03.
            const int x = static_cast<int>((byte - 0xA0) * 4 + ((operand >> 6) & 3));
            const int f = static_cast<int>(operand & 0x3F);
            std::string name;
            std::string module;
            if (FindXromName(run, x, f, name, module)) {
                if (run.options.comments) {
                    // Names are filled to 16 characters so the comments line up; without a name,
                    // five characters of number and 11 blanks come to the same width.
                    right += name.size() < 16 ? name + std::string(16 - name.size(), ' ') : name;
                    right += "; XROM " + Dec2(x) + "," + Dec2(f) + " " + module;
                } else {
                    right += name;
                }
            } else {
                right += Dec2(x) + "," + Dec2(f);
                if (run.options.comments) right += std::string(11, ' ') + "; no XROM name found";
            }
            break;
        }
        case FocalArgument::ShortGoto:
            Append(left, {" ", Hex3(reader.NextByte()), " ... "});
            break;
        case FocalArgument::GlobalLabel: {
            Append(left, {" ", Hex3(reader.NextByte())});
            const unsigned text = reader.NextByte();
            Append(left, {" ", Hex3(text)});
            std::string comment;
            // A high nibble of F means a label, its low nibble counting the key assignment byte
            // and the name: 0xF4 gives a three-character name. Any other value is an END, which
            // stops ListUserProgram.
            if ((text & 0xF0) == 0xF0) {
                reader.NextWord();  // key assignment
                std::string name;
                ReadCharacters(reader, static_cast<int>(text & 0x0F) - 1, name, comment);
                // Set at the line's first byte, since the address has moved on; this line's own
                // label column is already built.
                run.memory.SetLabel(lineStart, "UC:" + name);
                right += name + "\"";
            } else {
                right.erase(right.size() - 7);  // "*LBL  \""
                right += " END";
                run.programEnded = true;
                comment = "Program END";
            }
            AppendUserComment(run, right, comment);
            left += " ";
            break;
        }
        case FocalArgument::LongGotoXeq: {
            Append(left, {" ", Hex3(reader.NextByte())});
            const unsigned label = reader.NextByte();
            Append(left, {" ", Hex3(label), " "});
            right += OperandText(label & 0x7F);
            break;
        }
        case FocalArgument::Text: {
            left += " ... ... ";
            const int n = static_cast<int>(byte & 0x0F);
            std::string bytes;
            ReadCharacters(reader, n, right, bytes);
            if (n > 0) right += '"';
            AppendUserComment(run, right, n > 0 ? bytes : "zero-length text, 1-byte NOP");
            break;
        }
        case FocalArgument::AlphaGotoXeq: {
            // The low nibble counts the characters. This byte itself goes neither into the left
            // part nor into the byte list.
            const unsigned text = reader.NextByte();
            left += " ... ... ";
            std::string bytes;
            ReadCharacters(reader, static_cast<int>(text & 0x0F), right, bytes);
            right += '"';
            AppendUserComment(run, right, bytes);
            break;
        }
        case FocalArgument::IndirectGoXeq: {
            const unsigned operand = reader.NextByte();
            Append(left, {" ", Hex3(operand), " ... "});
            // Bit 7 chooses the instruction and the low 7 bits the operand: 0x85 is XEQ IND with
            // operand 5.
            right += (operand & 0x80 ? "XEQ IND " : "GTO IND ") + OperandText(operand & 0x7F);
            break;
        }
        case FocalArgument::Digit:
            // Digit bytes carry no count: the line ends before the next word with its start bit
            // set, or at the run's end.
            left += " ... ... ";
            while (reader.LineContinues()) right += FocalByteInfo(reader.NextByte()).name;
            break;
    }
    ++run.userCodeLineNumber;
    return left + right;
}
