#pragma once

#include <array>
#include <string>
#include <string_view>

// How the preferences window reads what the person typed or picked.

// Largest divisor the two speed edits accept. It is below the largest divisor
// the INI file accepts (65534), so a file value between the two reads fine but
// is refused once the window shows it.
inline constexpr int kMaxSpeedEntry = 65353;

// A speed edit's text read: raw is the divisor, or -1 when the text is refused;
// label is the rate shown beside the edit, or "wrong value".
struct SpeedEntry {
    int raw = -1;
    std::string label;

    bool operator==(const SpeedEntry&) const = default;
};

// For "Comm Speed" and "JTAG Speed" alike: the text read as an integer; not an
// integer, below 0 or above 65353 is refused.
SpeedEntry ReadSpeedEntry(std::string_view text);

// The shift rate of divisor d (0 or more), 12 MHz / (2 (d + 1)), with two
// decimals right aligned in five characters and its unit: "mbit/s" above
// 1 Mbit/s, otherwise "kbit/s", or "bit/s" below 1 kbit/s. " 6.00 mbit/s" (0),
// "1000.00 kbit/s" (5), "352.94 kbit/s" (16), "91.81 bit/s" (65353).
std::string RateLabel(int divisor);

// The block sizes the list offers, in its order; each item reads "<n> words"
// (a block counts words).
inline constexpr std::array<int, 7> kBlocksizeChoices{16, 32, 64, 128, 256, 512, 1024};
inline constexpr int kDefaultBlocksizeItem = 4;  // 256

std::string BlocksizeItemText(int item);
// The item showing blocksize; a size the list does not offer shows 256.
int BlocksizeItemIndex(int blocksize);
// The size of an item; no item (or one out of range) gives 256.
int BlocksizeFromItem(int item);

// A time-out edit: the digits before the first other character, and
// defaultValue when that gives 0 (empty text, "0", or no leading digit), by
// the rule the INI file is read with (TimeoutOrDefault).
int TimeoutFromEdit(std::string_view text, int defaultValue);
