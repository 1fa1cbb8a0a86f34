/*
 * Translates between the preferences window's texts or list items and the numbers behind them.
 * Speed and time-out texts are parsed by the IntegerText functions, and block sizes map to
 * positions in kBlocksizeChoices, with one default item for whatever does not fit.
 */
#include "prefs/PreferenceEntries.h"

#include <algorithm>
#include <cstdio>

#include "prefs/IntegerText.h"
#include "prefs/Settings.h"

namespace {

constexpr double kBaseClockMHz = 12.0;

}  // namespace

SpeedEntry ReadSpeedEntry(std::string_view text) {
    const auto value = ParseIntegerText(text);
    if (!value || *value < 0 || *value > kMaxSpeedEntry) return {-1, "wrong value"};
    return {*value, RateLabel(*value)};
}

std::string RateLabel(int divisor) {
    // The floating-point 1.0 keeps the sum out of int arithmetic, so a large divisor cannot
    // overflow.
    double rate = kBaseClockMHz / (2.0 * (divisor + 1.0));  // Mbit/s
    const char* unit = "mbit/s";
    // Divisor 5 gives exactly 1 and moves on to kbit/s as 1000.00.
    if (rate <= 1) {
        rate *= 1000;
        unit = "kbit/s";
        if (rate < 1) {
            rate *= 1000;
            unit = "bit/s";
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%5.2f %s", rate, unit);
    return text;
}

std::string BlocksizeItemText(int item) {
    return std::to_string(BlocksizeFromItem(item)) + " words";
}

int BlocksizeItemIndex(int blocksize) {
    // Only exact sizes match: 300 shows item 4, not a neighbour.
    const auto it = std::ranges::find(kBlocksizeChoices, blocksize);
    if (it == kBlocksizeChoices.end()) return kDefaultBlocksizeItem;
    return static_cast<int>(it - kBlocksizeChoices.begin());
}

int BlocksizeFromItem(int item) {
    if (item < 0 || item >= static_cast<int>(kBlocksizeChoices.size())) {
        return kBlocksizeChoices[kDefaultBlocksizeItem];
    }
    return kBlocksizeChoices[static_cast<std::size_t>(item)];
}

int TimeoutFromEdit(std::string_view text, int defaultValue) {
    return TimeoutOrDefault(LeadingDigitsValue(text), defaultValue);
}
