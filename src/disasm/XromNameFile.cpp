/*
 * Indexes XROM.TXT by the number token as written, and finds a function by building the same
 * "xx,ff" text. Lines are taken in file order, so a module text reaches only the function lines
 * below it.
 */
#include "disasm/XromNameFile.h"

#include "disasm/DisasmText.h"
#include "model/FileIo.h"
#include "model/TextHelpers.h"

XromNameFile XromNameFile::Parse(std::string_view text) {
    XromNameFile file;
    // Module texts by the first two characters of the number token, which
    // is how lines are matched to an XROM number.
    std::unordered_map<std::string, std::string> modules;
    for (std::string line : SplitLines(std::string(text))) {
        if (NextToken(line) != "XROM") continue;
        const std::string number = NextToken(line);
        if (number.size() < 2) continue;
        std::string& module = modules[number.substr(0, 2)];
        if (line.starts_with(':')) {
            module = TrimBlanks(std::string_view(line).substr(1));
            continue;
        }
        // The first line of a number wins. The token is the key unchanged, so one written "05,1"
        // is not found by Find(5, 1), which asks for "05,01".
        if (file.entries_.contains(number)) continue;
        Entry entry;
        entry.name = NextToken(line);
        entry.module = TrimBlanks(line);
        if (entry.module.empty()) entry.module = module;
        file.entries_.emplace(number, std::move(entry));
    }
    return file;
}

const XromNameFile::Entry* XromNameFile::Find(int x, int f) const {
    const auto found = entries_.find(Dec2(x) + "," + Dec2(f));
    return found == entries_.end() ? nullptr : &found->second;
}
