/*
 * Turns the FAT of a ROM image into XROM.TXT lines: the XROM number and function count are checked
 * first, then each entry's name is read as user code or machine code.
 */
#include "disasm/XromTable.h"

#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"

namespace {

constexpr int kMaxXrom = 31;
constexpr int kMaxFatEntries = 65;

FunctionName EntryName(const RomImage& image, const RomFatEntry& entry) {
    if (entry.address >= RomWords) return {};
    return entry.isUserCode ? UserCodeLabel(image, entry.address)
                            : McodeFunctionName(image, entry.address);
}

}  // namespace

std::vector<std::string> XromTableLines(const RomImage& image) {
    const int xrom = XromNumber(image);
    const int count = FunctionCount(image);
    if (xrom > kMaxXrom || count < 1 || count > kMaxFatEntries) return {};
    std::vector<std::string> lines;
    const FunctionName title = EntryName(image, FatEntry(image, 0));
    if (title.valid) lines.push_back("XROM " + Dec2(xrom) + " : " + title.text);
    // k is the function number, so an entry left out leaves a gap in the numbers. Entry 0 gives a
    // line here besides the module line.
    for (int k = 0; k < count; ++k) {
        const FunctionName name = EntryName(image, FatEntry(image, k));
        if (name.valid) lines.push_back("XROM " + Dec2(xrom) + "," + Dec2(k) + " " + name.text);
    }
    return lines;
}
