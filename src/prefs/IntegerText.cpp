/*
 * Turns text into 32-bit integers in two ways: ParseIntegerText takes the whole text or refuses
 * it, while LeadingDigitsValue stops at the first other character and caps large values. Decimal
 * digits are gathered in 64 bits, so a value over the limit is noticed before it is narrowed.
 */
#include "prefs/IntegerText.h"

#include <limits>

namespace {

constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Up to eight hexadecimal digits as an unsigned 32-bit pattern.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    // Eight digits of four bits fill the 32 bits exactly; a ninth would push the first one out, so
    // it is refused even when the leading digits are zero.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

// Decimal digits up to limit (the magnitude a signed 32-bit value may have).
std::optional<std::int64_t> ParseDecimal(std::string_view digits, std::int64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value stays below about ten times the limit and cannot
        // overflow 64 bits, however long the text is.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::optional<std::uint32_t> hexPrefix;
    if (text.starts_with('$')) {
        hexPrefix = ParseHex(text.substr(1));
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        hexPrefix = ParseHex(text.substr(2));
    } else {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        const auto magnitude = ParseDecimal(text, negative ? kMaxInt32 + 1 : kMaxInt32);
        if (!magnitude) return std::nullopt;
        return static_cast<std::int32_t>(negative ? -*magnitude : *magnitude);
    }
    if (!hexPrefix) return std::nullopt;
    // Negation wraps in unsigned arithmetic, where it is defined for every pattern: "-$1" becomes
    // FFFFFFFF and so -1.
    const std::uint32_t pattern = negative ? 0u - *hexPrefix : *hexPrefix;
    return static_cast<std::int32_t>(pattern);
}

// Blanks and signs are not skipped, so " 250" and "-5" both give 0.
std::int32_t LeadingDigitsValue(std::string_view text) {
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > kMaxInt32) return static_cast<std::int32_t>(kMaxInt32);
    }
    return static_cast<std::int32_t>(value);
}
