/*
 * Holds what the line decoders share during a run and formats the columns they print. The
 * constructor derives the address mask, the label switch and the listed range from the options;
 * EnterAddress must then be called before an address is decoded, because quad jumps add pageBase.
 * Text is formatted in both passes, but Emit keeps it only in the second.
 */
#include "disasm/DisasmRun.h"

#include "model/TextHelpers.h"

DisasmRun::DisasmRun(const DisasmOptions& runOptions, const LabelFiles* files)
    : options(runOptions), labelFiles(files) {
    memory.SetEightK(options.eightK);
    memory.EnableLabels(options.autoLabel);
    basePage = options.basePage & 0xF;
    // Page B becomes A: a pair starts on an even page.
    if (options.eightK) basePage &= 0xE;
    start = basePage * 0x1000;
    end = start + (options.eightK ? 0x1FFF : 0x0FFF);
}

void DisasmRun::EnterAddress(int address) {
    pageBase = address & 0xF000;
    upper4K = options.eightK && ((address >> 12) & 1) != 0;
}

void DisasmRun::Emit(std::string line) {
    if (pass == 2) lister.push_back(std::move(line));
}

std::string DisasmRun::LabelColumn(int address) const {
    const std::string_view label = memory.Label(address);
    if (options.mnemonics != MnemonicSet::Skd41) return std::string(label) + "  ";
    std::string column(1, '[');
    column += label;
    // "LB_A430" becomes "[LB_A430]"; a full ten-character label has no blank and gets no closing
    // bracket.
    const std::size_t blank = column.find(' ');
    if (blank != std::string::npos) column[blank] = ']';
    column += ' ';
    return column.substr(0, 12);
}

std::string DisasmRun::UserLabelColumn(int address) const {
    if (memory.Label(address).starts_with("LB_")) return std::string(12, ' ');
    return LabelColumn(address);
}

std::string DisasmRun::Prefix(int address) const {
    return LabelColumn(address) + Hex4(address) + " ";
}

void DisasmRun::AppendComment(std::string& line, std::string_view comment,
                              std::size_t column) const {
    if (!options.comments || comment.empty()) return;
    if (line.size() < column) line.resize(column, ' ');
    line += comment;
}

void DisasmRun::SetAutoLabel(int address) {
    memory.SetLabel(address, "LB_" + Hex4(address));
}
