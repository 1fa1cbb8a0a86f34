/*
 * Reads the system label text in one pass and answers lookups by address from what it kept. Parse
 * feeds two stores from the same lines: a list of named lines in file order, and an index by
 * address with stricter conditions. Section texts live only during parsing, so an entry without a
 * comment copies the latest section text of its page.
 */
#include "disasm/SystemLabelFile.h"

#include <array>

#include "disasm/DisasmText.h"
#include "model/FileIo.h"
#include "model/TextHelpers.h"

namespace {

// The page of a line: its first character as an upper-case hexadecimal
// digit, or -1.
int PageDigit(const std::string& line) {
    if (line.empty()) return -1;
    for (int page = 0; page < 16; ++page) {
        if (line[0] == HexDigit(page)) return page;
    }
    return -1;
}

}  // namespace

SystemLabelFile SystemLabelFile::Parse(std::string_view text) {
    SystemLabelFile file;
    std::array<std::string, 16> sections;
    for (std::string line : SplitLines(std::string(text))) {
        const int page = PageDigit(line);
        if (page < 0) continue;
        const int address = ParseHexToken(line);
        const std::string rest = TrimBlanks(line);
        if (rest.starts_with(':')) {
            sections[static_cast<std::size_t>(page)] = TrimBlanks(rest.substr(1));
            continue;
        }
        std::string fields = rest;
        std::string name = NextToken(fields);
        if (!name.empty()) file.pageLabels_.push_back({page, address, name});
        // The first entry of an address wins. A line "A12 NAME" has page 10 but address 0x0A12, so
        // it stays a page label and is not indexed.
        if (address >> 12 != page || address > 0xFFFF || file.entries_.contains(address)) continue;
        std::string comment = TrimBlanks(fields);
        if (comment.empty()) comment = sections[static_cast<std::size_t>(page)];
        file.entries_.emplace(address, Entry{std::move(name), std::move(comment)});
    }
    return file;
}

const SystemLabelFile::Entry* SystemLabelFile::Find(int address) const {
    const auto found = entries_.find(address);
    return found == entries_.end() ? nullptr : &found->second;
}
