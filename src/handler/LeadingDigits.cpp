/*
 * Builds the number digit by digit and caps it after each one, so value never passes
 * 9,999,999,999.
 */
#include "handler/LeadingDigits.h"

namespace {
constexpr int kSaturation = 999'999'999;
}

int LeadingDigits(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > kSaturation) return kSaturation;
    }
    return static_cast<int>(value);
}
