#include "handler/ContentsName.h"

#include "model/HpCharTables.h"

namespace {

constexpr std::uint16_t kUserCodeBit = 0x200;
constexpr std::uint16_t kLastCharBit = 0x080;
constexpr std::uint16_t kHpWordMax = 0x3FF;
// Label marks: the line-start byte 0xCx and the text byte 0xFn (n = length+1).
constexpr std::uint16_t kMarkMask = 0xFFF0;
constexpr std::uint16_t kLineStart = 0x1C0;
constexpr std::uint16_t kTextByte = 0x0F0;

}  // namespace

std::uint32_t FirstEntryOffset(std::uint16_t hi, std::uint16_t lo) {
    return static_cast<std::uint32_t>(hi & 0xFF) << 8 | (lo & 0xFF);
}

bool IsUserCodeEntry(std::uint16_t hi) {
    return (hi & kUserCodeBit) != 0;
}

std::string ListedUserCodeName(std::span<const std::uint16_t, kNameWords> words) {
    if ((words[0] & kMarkMask) != kLineStart || (words[2] & kMarkMask) != kTextByte) {
        return kNoNameFound;
    }
    // n - 1 characters in words 4 .. n + 2; n is at most 15, so they all lie
    // within the 20 words.
    const int n = words[2] & 0x0F;
    std::string label;
    for (int i = 4; i <= n + 2; ++i)
        label += HpCharToText(words[static_cast<std::size_t>(i)] & 0xFF);
    return "LBL \"" + label + "\" (User Code)";
}

std::string ListedMcodeName(std::span<const std::uint16_t> below) {
    if (below.size() > kNameWords) below = below.last(kNameWords);
    // Position of below[0] in the 20-word window ending at entry - 1.
    const std::size_t windowStart = kNameWords - below.size();
    std::string name;
    for (std::size_t k = below.size(); k-- > 0;) {
        const std::uint16_t w = below[k];
        name += LcdCharToText(w);
        if (w == 0 || w > kHpWordMax) return kNoNameFound;
        if (w & kLastCharBit) return windowStart + k > 0 ? name : kNoNameFound;
    }
    return kNoNameFound;
}
