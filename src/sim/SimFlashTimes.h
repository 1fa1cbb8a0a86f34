#pragma once

// How long the board's FLASH chip, a 16-Mbit boot-sector part, takes for its
// embedded operations, from the "Erase and programming performance" table of
// its data sheet (Am29LV160D, publication 22358): a word's programming 11 us
// typical and 360 us at most, a sector's erase 0.7 s typical and 15 s at
// most, the whole chip's erase 25 s typical. The table gives no longest chip
// erase; the worst case takes every one of the 35 sectors at its longest.
struct SimFlashTimes {
    int programUs;
    int sectorEraseMs;
    int chipEraseMs;
};

inline constexpr SimFlashTimes kTypicalFlashTimes{11, 700, 25'000};
inline constexpr SimFlashTimes kWorstFlashTimes{360, 15'000, 35 * 15'000};
