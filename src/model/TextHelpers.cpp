/*
 * Formats numbers as fixed-width text and scans numbers and tokens back out of byte strings. The
 * formatters share two digit loops that fill a string of zeros from the right. The number scanners
 * share HexValue for classifying characters, and those reading numbers of any length share
 * Accumulate for overflow. The scanners taking a non-const string erase what they consumed, so
 * repeated calls walk through a line.
 */
#include "model/TextHelpers.h"

#include <climits>
#include <ctime>

namespace {

// Takes the lowest four bits for the rightmost place and shifts: 0x1E in three digits places E,
// then 1, then 0, giving "01E". Higher bits are dropped.
std::string HexDigits(long n, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, n >>= 4)
        text[static_cast<std::size_t>(i)] = HexDigit(static_cast<int>(n & 0xF));
    return text;
}

std::string BinDigits(long n, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, n >>= 1)
        if (n & 1) text[static_cast<std::size_t>(i)] = '1';
    return text;
}

// Value of a hexadecimal digit of either case, or -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The unsigned cast matters where char is signed: Windows-1252 letters above 127 would otherwise
// be negative and count as blanks.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// value * base + digit, held at INT_MAX once it no longer fits.
long long Accumulate(long long value, int base, int digit) {
    value = value * base + digit;
    // The held value is one above INT_MAX, so callers can tell overflow from an exact INT_MAX. It
    // stays above the limit with further digits, and the next multiplication by 16 still fits a
    // long long.
    return value > INT_MAX ? static_cast<long long>(INT_MAX) + 1 : value;
}

}  // namespace

char HexDigit(int n) {
    return "0123456789ABCDEF"[n & 0xF];
}

std::string Hex2(long n) {
    return HexDigits(n, 2);
}
std::string Hex3(long n) {
    return HexDigits(n, 3);
}
std::string Hex4(long n) {
    return HexDigits(n, 4);
}
std::string Hex5(long n) {
    return HexDigits(n, 5);
}

std::string DecStr(long n) {
    return std::to_string(n);
}

std::string Dec2(long n) {
    std::string text = DecStr(n);
    if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
    // One test is enough, because a number has at least one digit and so at most one blank is
    // inserted.
    if (text[0] == ' ') text[0] = '0';
    return text.substr(0, 2);
}

std::string Dec3(long n) {
    std::string text = DecStr(n < 999 ? n : 999);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    for (std::size_t i = 0; i < 2; ++i)
        if (text[i] == ' ') text[i] = '0';
    return text;
}

std::string Bin4(long n) {
    return BinDigits(n, 4);
}
// The upper half comes first; Bin4 masks each half to its own four bits.
std::string Bin8(long n) {
    return Bin4(n >> 4) + Bin4(n);
}
std::string Bin10(long n) {
    return BinDigits(n, 10);
}

char PrintableChar(char c) {
    // Unsigned, so that codes above 126 compare as such whether or not char is signed.
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126 ? c : '.';
}

int DecVal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && text[i + 1] == 'x') {
        base = 16;
        i += 2;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexValue(text[i]);
        // A hex digit outside the base ends the number: "12A" gives 12, "$12A" gives 298.
        if (digit < 0 || digit >= base) break;
        value = Accumulate(value, base, digit);
    }
    // A magnitude of 2147483648 already counts as overflow, and INT_MIN is then also its exact
    // result.
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int ParseHexToken(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlankOrControl(text[i])) ++i;
    // -1 means no digit seen yet, which keeps an empty result apart from a real 0.
    long long value = -1;
    for (; i < text.size(); ++i) {
        const int digit = HexValue(text[i]);
        if (digit >= 0) {
            // The first digit starts from 0 instead of the -1 marker. "1F0,2A" returns 0x1F0 and
            // leaves "2A".
            value = Accumulate(value < 0 ? 0 : value, 16, digit);
        } else if (value >= 0) {
            ++i;  // the character that ends the number is consumed with it
            break;
        }
    }
    // Without a digit the loop ran to the end, so this empties the text.
    text.erase(0, i);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

unsigned char ParseHexByte(std::string& text, bool& ok) {
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    text.erase(0, blanks);
    std::size_t i = 0;
    while (i < text.size() && HexValue(text[i]) < 0) ++i;
    ok = i < text.size();
    // Leaves before the second erase, so the skipped non-digits stay in the text.
    if (!ok) return 0;
    int value = HexValue(text[i++]);
    // The second digit is optional: "7,8" gives 7 and leaves ",8".
    if (i < text.size() && HexValue(text[i]) >= 0) value = value * 16 + HexValue(text[i++]);
    text.erase(0, i);
    return static_cast<unsigned char>(value);
}

std::string NextToken(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlankOrControl(text[i])) ++i;
    std::string token;
    char quote = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the quotes, so a blank ends the token even inside them.
        if (c == ' ' || c == '\t') break;
        if (quote != 0 && c == quote) {
            ++i;
            break;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else
            token += c;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    text.erase(0, i);
    return token;
}

std::string PadRight(std::string text, int width) {
    // A text of exactly width characters still gains its one blank.
    if (width >= 0 && width < 256 && text.size() <= static_cast<std::size_t>(width))
        text.resize(static_cast<std::size_t>(width) + 1, ' ');
    return text;
}

std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns 0 when the result does not fit, and the buffer's contents are then
    // unspecified.
    if (std::strftime(text, sizeof text, format, &local) == 0) return {};
    return text;
}
