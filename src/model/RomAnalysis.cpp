/*
 * Decodes the words of a ROM page into its name, revision, checksum and a text report. The ROM
 * name starts from FAT entry 0, whose flag chooses between a backward scan for an MCODE name and a
 * forward read of a user-code label. Offsets taken from the page are checked against its end
 * before use, so a damaged table gives an invalid name or a shortened label. Nothing is kept
 * between calls; each result is worked out afresh from the image.
 */
#include "model/RomAnalysis.h"

#include <array>

#include "model/HpCharTables.h"
#include "model/TextHelpers.h"

namespace {

constexpr std::uint16_t WordMask = 0x3FF;
// The MCODE name character that closes the name.
constexpr std::uint16_t LastCharBit = 0x080;

// A word of the page, or nothing when the offset lies beyond it.
bool WordAt(const RomImage& image, std::uint32_t offset, std::uint16_t& word) {
    if (offset >= RomWords) return false;
    word = image[offset];
    return true;
}

std::uint16_t WordOrZero(const RomImage& image, std::uint32_t offset) {
    std::uint16_t word = 0;
    // WordAt leaves its output alone beyond the page, so the initial 0 becomes the result.
    WordAt(image, offset, word);
    return word;
}

struct EntryLine {
    const char* caption;
    std::uint16_t offset;
};

// The interrupt entry points in page order, with their report captions.
constexpr std::array<EntryLine, 7> kEntryLines = {{
    {"  Pause Entry   : $", 0xFF4},
    {"  Program Entry : $", 0xFF5},
    {"  Sleep Entry   : $", 0xFF6},
    {"  OFF Entry     : $", 0xFF7},
    {"  Service Entry : $", 0xFF8},
    {"  ON Entry      : $", 0xFF9},
    {"  MemLost Entry : $", 0xFFA},
}};

// An invalid name may still carry the characters collected before its scan failed; they are
// dropped here in favour of a fixed text.
std::string RomNameLine(const RomImage& image) {
    const RomName rom = FirstFunctionName(image);
    switch (rom.kind) {
        case RomNameKind::McodeOtherPage:
            return "Function Name in other Page (MCode)";
        case RomNameKind::UserCodeOtherPage:
            return "Function Name in other Page (UCode)";
        case RomNameKind::UserCode:
            return rom.name.valid ? rom.name.text : " No valid ROM Name found";
        case RomNameKind::Mcode:
            break;
    }
    return rom.name.valid ? rom.name.text : "No valid ROM Name found";
}

}  // namespace

std::uint16_t XromNumber(const RomImage& image) {
    return image[XromWord];
}

std::uint16_t FunctionCount(const RomImage& image) {
    return image[FunctionCountWord];
}

RomFatEntry FatEntry(const RomImage& image, int k) {
    // Without this check k = -1 would wrap to offset 0 and decode the XROM number and function
    // count as an entry.
    if (k < 0) return {};
    const std::uint32_t at = FatStartWord + 2 * static_cast<std::uint32_t>(k);
    const std::uint16_t first = WordOrZero(image, at);
    const std::uint16_t second = WordOrZero(image, at + 1);
    // Words 0x201 and 0x023 give address 0x0123 with the user-code flag set.
    return {static_cast<std::uint16_t>(((first & 0xFF) << 8) | (second & 0xFF)),
            (first & 0x200) != 0};
}

FunctionName McodeFunctionName(const RomImage& image, std::uint16_t entry) {
    FunctionName name;
    if (entry == 0 || entry >= RomWords) return name;
    // The test comes before the decrement, so the body sees entry-1 down to 0 although p is
    // unsigned.
    for (std::uint32_t p = entry; p-- > 0;) {
        const std::uint16_t w = image[p];
        // The character is added before the checks, so the closing one is included: 0x001 followed
        // downwards by 0x082 gives "AB". The word that makes a name invalid also leaves its
        // character in the text.
        name.text += LcdCharToText(w);
        if (w == 0 || w > WordMask) return name;
        if (w & LastCharBit) {
            name.valid = true;
            return name;
        }
    }
    return name;
}

FunctionName UserCodeLabel(const RomImage& image, std::uint16_t entry) {
    FunctionName label;
    std::uint16_t start = 0;
    std::uint16_t text = 0;
    label.valid = WordAt(image, entry, start) && start >= 0x1C0 && start <= 0x1CF;
    if (!WordAt(image, entry + 2u, text) || text < 0x0F0 || text > 0x0FF) label.valid = false;
    const unsigned n = text & 0x0F;
    std::uint16_t w = 0;
    // The count n includes the byte at entry+3, which is skipped: a text word of 0x0F4 takes three
    // characters, from entry+4 to entry+6. They are collected even when the label has already been
    // found invalid.
    for (unsigned j = 2; j <= n && WordAt(image, entry + 2u + j, w); ++j) {
        label.text += HpCharToText(w & 0xFF);
    }
    return label;
}

FunctionName UserCodeFunctionName(const RomImage& image, std::uint16_t entry) {
    FunctionName label = UserCodeLabel(image, entry);
    label.text = "LBL \"" + label.text + "\" (User Code)";
    return label;
}

RomName FirstFunctionName(const RomImage& image) {
    const RomFatEntry first = FatEntry(image, 0);
    if (first.isUserCode) {
        if (first.address >= RomWords) return {RomNameKind::UserCodeOtherPage, {}};
        return {RomNameKind::UserCode, UserCodeFunctionName(image, first.address)};
    }
    // A zeroed first entry has address 0 and so ends up here as well, not in the name scan.
    if (first.address >= RomWords || first.address < 2) return {RomNameKind::McodeOtherPage, {}};
    return {RomNameKind::Mcode, McodeFunctionName(image, first.address)};
}

std::string RomRevision(const RomImage& image) {
    return {LcdCharToText(image[0xFFE]), LcdCharToText(image[0xFFD]), '-',
            LcdCharToText(image[0xFFC]), LcdCharToText(image[0xFFB])};
}

std::uint16_t RomChecksum(const RomImage& image) {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < ChecksumWord; ++i) {
        sum += image[i];
        // The carry adds 1 however far the sum overflows: 0x3FF + 0x002 = 0x401 becomes 0x002.
        // Bits above the tenth therefore affect the result only through this carry.
        if (sum > WordMask) sum = (sum & WordMask) + 1;
    }
    // A sum of 0x002 gives 0x3FE, and a sum of 0 stays 0.
    return static_cast<std::uint16_t>((0u - sum) & WordMask);
}

bool ChecksumOk(const RomImage& image) {
    // The stored word is compared with all 16 bits, so one above 0x3FF never matches.
    return RomChecksum(image) == image[ChecksumWord];
}

int CountNops(const RomImage& image) {
    int count = 0;
    // Table entries and the checksum word are counted like code, while an erased 0xFFFF is not.
    for (std::uint16_t w : image) count += (w & WordMask) == 0;
    return count;
}

void RomInfoReport(const RomImage& image, std::vector<std::string>& lines) {
    const std::uint16_t xrom = XromNumber(image);
    const std::uint16_t functions = FunctionCount(image);
    lines.push_back("------------------hex---dec----------------");
    lines.push_back("  XROM          : $" + Hex3(xrom) + "  " + Dec3(xrom));
    lines.push_back("  # Functions   : $" + Hex3(functions) + "  " + Dec3(functions));
    lines.push_back("  ROM Name      : " + RomNameLine(image));
    for (const EntryLine& entry : kEntryLines) {
        lines.push_back(entry.caption + Hex3(image[entry.offset]));
    }
    lines.push_back("  ROM Revision  : " + RomRevision(image));
    // Kept in a variable because the mismatch text also shows the expected value.
    const std::uint16_t checksum = RomChecksum(image);
    lines.push_back("  Checksum      : $" + Hex3(image[ChecksumWord]) + "  " +
                    (checksum == image[ChecksumWord]
                         ? std::string("CHECKSUM OK")
                         : "CHECKSUM NOT GOOD, should be $" + Hex3(checksum)));
    lines.push_back("  NOPs Counted  : " + DecStr(CountNops(image)));
}
