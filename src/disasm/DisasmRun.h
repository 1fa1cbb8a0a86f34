#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/DisasmMemory.h"
#include "disasm/DisasmOptions.h"
#include "disasm/MnemonicTable.h"

struct LabelFiles;

// Names of the FAT entries of one page, index = entry number.
inline constexpr int kFatNameEntries = 66;
inline constexpr std::size_t kFatNameWidth = 10;

// The state of one disassembler run, shared by the line decoders. Addresses
// are HP-41 addresses (page * 4096 + offset); the memory masks them.
struct DisasmRun {
    DisasmRun(const DisasmOptions& options, const LabelFiles* labelFiles);

    DisasmOptions options;
    const LabelFiles* labelFiles;  // not owned; null when there are none
    DisasmMemory memory;

    int basePage = 0;      // even in 8K mode
    int start = 0;         // first address listed
    int end = 0;           // last address listed
    int pass = 1;          // 1 collects labels and types, 2 writes the lines
    int pageBase = 0;      // page start of the address being decoded
    bool upper4K = false;  // that address lies in the upper page of an 8K ROM
    bool blankLinePending = false;

    int xromOfLowerPage = 0;
    int xromOfUpperPage = 0;
    // [0] the lower page, [1] the upper page.
    std::array<std::array<std::string, kFatNameEntries>, 2> fatNames;

    int userCodeLineNumber = 1;
    bool programEnded = false;

    std::vector<std::string> lister;  // the listing written in pass 2

    // Sets page base and upper-4K flag for the address about to be decoded.
    void EnterAddress(int address);
    // Appends a line in pass 2; pass 1 writes nothing.
    void Emit(std::string line);

    std::string_view Mnemonic(int row) const { return ::Mnemonic(row, options.mnemonics); }
    // The 12-character label column.
    std::string LabelColumn(int address) const;
    // The label column, with an automatic label shown as blanks.
    std::string UserLabelColumn(int address) const;
    // Label column, Hex4 of the address and a blank: 17 characters.
    std::string Prefix(int address) const;
    // With Auto Comments on and a comment given: line padded to `column`
    // characters, then the comment.
    void AppendComment(std::string& line, std::string_view comment, std::size_t column = 55) const;
    // "LB_" and Hex4 of the address.
    void SetAutoLabel(int address);
};
