/*
 * Checks the conversions between what a user types or picks in the settings and the stored
 * numbers: speed divisors with their displayed rate, block sizes with their list items, and
 * time-outs. Unusable input yields an error text or a fallback value.
 */
#include <gtest/gtest.h>

#include "prefs/PreferenceEntries.h"

namespace {

TEST(SettingsSpeedEntry, ShowsTheRateOrRefusesTheText) {
    struct Case {
        const char* text;
        SpeedEntry expected;
    };
    // The rate is 6 Mbit/s divided by the entry plus one: 16 gives 6000 / 17 = 352.94 kbit/s. A
    // refused text gives -1 as its value, and 65353 is the highest entry accepted here.
    const Case cases[] = {
        {"0", {0, " 6.00 mbit/s"}},        {"1", {1, " 3.00 mbit/s"}},
        {"5", {5, "1000.00 kbit/s"}},  // exactly 1 Mbit/s is not above 1
        {"16", {16, "352.94 kbit/s"}},     {"20", {20, "285.71 kbit/s"}},
        {"5999", {5999, " 1.00 kbit/s"}},  {"6000", {6000, "999.83 bit/s"}},
        {"65353", {65353, "91.81 bit/s"}}, {"65354", {-1, "wrong value"}},
        {"65535", {-1, "wrong value"}},    {"-1", {-1, "wrong value"}},
        {"abc", {-1, "wrong value"}},      {"", {-1, "wrong value"}},
        {"12x", {-1, "wrong value"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSpeedEntry(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(SettingsBlocksizeList, MapsSizesAndItemsBothWays) {
    for (int item = 0; item < static_cast<int>(kBlocksizeChoices.size()); ++item) {
        EXPECT_EQ(BlocksizeItemIndex(BlocksizeFromItem(item)), item);
    }
    EXPECT_EQ(BlocksizeItemText(0), "16 words");
    EXPECT_EQ(BlocksizeItemText(6), "1024 words");
    // A size the list does not hold shows "256 words"; no item stores 256.
    EXPECT_EQ(BlocksizeItemIndex(100), 4);
    EXPECT_EQ(BlocksizeFromItem(4), 256);
    EXPECT_EQ(BlocksizeFromItem(-1), 256);
    EXPECT_EQ(BlocksizeFromItem(7), 256);
}

TEST(SettingsTimeoutEntry, KeepsTheLeadingNumberAndReplacesZero) {
    EXPECT_EQ(TimeoutFromEdit("2500", 1000), 2500);
    EXPECT_EQ(TimeoutFromEdit("300ms", 1000), 300);
    // The second argument is the fallback, used when no leading number is found or when it is 0.
    EXPECT_EQ(TimeoutFromEdit("", 5000), 5000);
    EXPECT_EQ(TimeoutFromEdit("0", 60000), 60000);
    EXPECT_EQ(TimeoutFromEdit("abc", 1000), 1000);
}

}  // namespace
