#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimJtagTap.h"

namespace {

constexpr std::uint32_t kIdCode = 0x0495B093;

// Drives the port bit by bit, the way the MPSSE commands do.
struct TapDriver {
    explicit TapDriver(const std::string& text = "", std::uint32_t idCode = kIdCode)
        : tap(text, idCode, faults) {}

    SimFaults faults;
    SimJtagTap tap;

    void tms(const std::string& levels) {
        for (char c : levels) tap.clock(c == '1', false);
    }

    // In a shift state: shifts count bits of tdi (bit i of byte i/8), leaving
    // with the last bit; returns the captured bits the same way.
    std::vector<std::uint8_t> shift(const std::vector<std::uint8_t>& tdi, int count) {
        std::vector<std::uint8_t> tdo((count + 7) / 8);
        for (int i = 0; i < count; ++i) {
            const bool in = i / 8 < static_cast<int>(tdi.size()) && ((tdi[i / 8] >> (i % 8)) & 1);
            if (tap.clock(i == count - 1, in)) tdo[i / 8] |= 1 << (i % 8);
        }
        return tdo;
    }

    // From Run-Test/Idle through a register and back, passing Update.
    std::vector<std::uint8_t> shiftIr(std::uint8_t instruction) {
        tms("1100");
        auto out = shift({instruction}, 5);
        tms("10");
        return out;
    }
    std::vector<std::uint8_t> shiftDr(const std::vector<std::uint8_t>& tdi, int count) {
        tms("100");
        auto out = shift(tdi, count);
        tms("10");
        return out;
    }
};

TEST(SimJtagTap, IdCodeInstructionRegisterAndBypass) {
    TapDriver d;
    d.tms("111110");  // Test-Logic-Reset selects IDCODE; then Run-Test/Idle
    EXPECT_EQ(d.tap.state(), SimJtagTap::Idle);
    EXPECT_EQ(d.shiftDr({}, 32), (std::vector<std::uint8_t>{0x93, 0xB0, 0x95, 0x04}));
    EXPECT_EQ(d.shiftIr(0x1F), std::vector<std::uint8_t>{0x01});
    EXPECT_EQ(d.tap.instruction(), 0x1F);
    // Bypass: one 0 captured, then the input delayed by one clock.
    EXPECT_EQ(d.shiftDr({0x05}, 4), std::vector<std::uint8_t>{0x0A});
    d.tms("11111");
    EXPECT_EQ(d.tap.instruction(), SimJtagTap::kIdCodeInstruction);
}

// The reader's unpacking of the text from the two rows, each row captured
// into 64 bytes with byte 0 holding its most significant bits.
std::string unpackText(const std::array<std::uint8_t, 64>& a,
                       const std::array<std::uint8_t, 64>& b) {
    std::array<int, 54> t{};
    t[0] = (a[2] & 0x0F) * 16 + (a[3] & 0xF0) / 16;
    t[1] = (a[3] & 0x0F) * 16 + (a[4] & 0xE0) / 16 + (a[20] & 0x40) / 64;
    for (int k = 2; k <= 8; ++k) t[k] = (a[k + 18] & 0x3F) * 4 + (a[k + 19] & 0xC0) / 64;
    t[9] = (a[27] & 0x3F) * 4 + (a[46] & 0xC0) / 64;
    for (int k = 10; k <= 26; ++k) t[k] = (a[k + 36] & 0x3F) * 4 + (a[k + 37] & 0xC0) / 64;
    t[27] = (a[63] & 0x3F) * 4 | (b[2] & 0x0C) / 4;
    t[28] = (b[2] & 0x03) * 64 + (b[3] & 0xFC) / 4;
    t[29] = (b[3] & 0x03) * 64 + (b[4] & 0xE0) / 4 + (b[20] & 0x70) / 16;
    for (int m = 30; m <= 36; ++m) t[m] = (b[m - 10] & 0x0F) * 16 + (b[m - 9] & 0xF0) / 16;
    t[37] = (b[27] & 0x0F) * 16 + (b[46] & 0xF0) / 16;
    for (int m = 38; m <= 53; ++m) t[m] = (b[m + 8] & 0x0F) * 16 + (b[m + 9] & 0xF0) / 16;
    return std::string(t.begin(), t.end());
}

std::array<std::uint8_t, 64> readRow(TapDriver& d, std::uint16_t row) {
    d.shiftDr({static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)}, 9);
    std::vector<std::uint8_t> tdi(64, 0xFF);
    tdi[0] = 0x7F;
    const auto captured = d.shiftDr(tdi, 507);
    std::array<std::uint8_t, 64> reversed{};
    for (int i = 0; i < 64; ++i) reversed[i] = captured[63 - i];
    return reversed;
}

TEST(SimJtagTap, RowReadsCarryTheFirmwareText) {
    std::string everyBit(54, '\0');
    for (int i = 0; i < 54; ++i) everyBit[i] = static_cast<char>(i * 37 + 5);
    const std::string texts[] = {"Tarvel firmware V1.0", everyBit};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TapDriver d(text);
        d.tms("111110");
        d.shiftIr(SimJtagTap::kEnterProgramming);
        EXPECT_TRUE(d.tap.programming());
        d.shiftIr(SimJtagTap::kRowInstruction);
        const auto first = readRow(d, 0x13A);
        const auto second = readRow(d, 0x13B);
        std::string expected = text;
        expected.resize(54, '\0');
        EXPECT_EQ(unpackText(first, second), expected);
        const auto other = readRow(d, 0x100);
        EXPECT_EQ(std::count(other.begin(), other.end(), 0), 64);
    }
}

TEST(SimJtagTap, RowsReadOnlyInProgrammingMode) {
    TapDriver d("Tarvel");
    d.tms("111110");
    d.shiftIr(SimJtagTap::kRowInstruction);
    readRow(d, 0x13A);
    EXPECT_EQ(d.tap.rowAddress(), 0x1FFu);  // the row read's last 9 bits were ones
    auto row = readRow(d, 0x13A);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0), 64);

    d.shiftIr(SimJtagTap::kEnterProgramming);
    d.shiftIr(SimJtagTap::kRowInstruction);
    row = readRow(d, 0x13A);
    EXPECT_NE(std::count(row.begin(), row.end(), 0), 64);
    d.shiftIr(SimJtagTap::kLeaveProgramming);
    EXPECT_FALSE(d.tap.programming());
    d.shiftIr(SimJtagTap::kEnterProgramming);
    d.tms("11111");  // Test-Logic-Reset leaves the mode too
    EXPECT_FALSE(d.tap.programming());
}

TEST(SimJtagTap, OtherInstructionsShiftOutTheLastCompletedShift) {
    TapDriver d;
    d.tms("111110");
    d.shiftIr(0x02);
    EXPECT_EQ(d.shiftDr({0xA5, 0x01}, 9), (std::vector<std::uint8_t>{0x00, 0x00}));
    EXPECT_EQ(d.shiftDr({0x3C}, 6), (std::vector<std::uint8_t>{0x25}));  // first 6 of A5 01
    EXPECT_EQ(d.shiftDr({0x00, 0x00}, 12), (std::vector<std::uint8_t>{0x3C, 0x00}));

    // A shift through Pause-DR does not complete: the register stays.
    d.tms("100");
    d.shift({0xFF}, 3);
    d.tms("010");  // Pause, Exit2, Shift
    d.shift({0xFF}, 1);
    d.tms("10");
    EXPECT_EQ(d.tap.freeRegister().size(), 12u);
    EXPECT_EQ(d.shiftDr({}, 12), (std::vector<std::uint8_t>{0x00, 0x00}));
}

TEST(SimJtagTap, FaultsInvertCapturesOrSilenceTdo) {
    TapDriver d("", 0x12345678);
    d.tms("111110");
    d.faults.jtagFlippedCaptures = 2;
    // A capture that does not go on to Shift-DR is not counted.
    d.tms("1010");  // Select, Capture, Exit1, Pause
    d.tms("110");   // Exit2, Update, Idle
    EXPECT_EQ(d.faults.jtagFlippedCaptures, 2);
    EXPECT_EQ(d.shiftDr({}, 32), (std::vector<std::uint8_t>{0x87, 0xA9, 0xCB, 0xED}));
    EXPECT_EQ(d.shiftDr({}, 32), (std::vector<std::uint8_t>{0x87, 0xA9, 0xCB, 0xED}));
    EXPECT_EQ(d.shiftDr({}, 32), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(d.faults.jtagFlippedCaptures, 0);

    d.faults.jtagSilent = true;
    EXPECT_EQ(d.shiftDr({}, 32), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
