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

// The row register's bits in shift order: the data bits, then the address field.
std::vector<std::uint8_t> rowVector(const CpldRow& data, unsigned address) {
    std::vector<std::uint8_t> bytes(64);
    for (int k = 0; k < kCpldRowBits; ++k) {
        const bool bit = k < SimCpldRows::kDataBits ? data[static_cast<std::size_t>(k)]
                                                    : (address >> (k - SimCpldRows::kDataBits)) & 1;
        if (bit) bytes[k / 8] |= static_cast<std::uint8_t>(1 << (k % 8));
    }
    return bytes;
}

// A row as readRow gives it, back into bits.
CpldRow rowBits(const std::array<std::uint8_t, 64>& row) {
    CpldRow bits;
    for (int k = 0; k < kCpldRowBits; ++k) bits[k] = (row[63 - k / 8] >> (k % 8)) & 1;
    return bits;
}

// 0Ah's Update-DR writes the data bits into the row the address field names,
// in programming mode only; 0Ch reads them back, the address field 0.
TEST(SimJtagTap, ProgrammedRowsReadBack) {
    CpldRow pattern;
    for (std::size_t k = 0; k < SimCpldRows::kDataBits; k += 3) pattern[k] = true;
    const std::string text = "Tarvel firmware V1.1 (test)";
    TapDriver d("Tarvel firmware V1.0");
    d.tms("111110");
    d.shiftIr(SimJtagTap::kProgramRowInstruction);
    d.shiftDr(rowVector(pattern, 0x100), 507);
    EXPECT_TRUE(d.tap.rows().changed().empty()) << "programmed outside programming mode";

    d.shiftIr(SimJtagTap::kEnterProgramming);
    d.shiftIr(SimJtagTap::kProgramRowInstruction);
    d.tms("100");
    d.shift(rowVector(pattern, 0x100), 507);
    d.tms("0110");  // Pause-DR, Exit2-DR, Update-DR, Run-Test/Idle
    d.shiftDr(rowVector(firmwareRow(text, 0), 0x13A), 507);
    d.shiftIr(SimJtagTap::kRowInstruction);
    EXPECT_EQ(rowBits(readRow(d, 0x100)), pattern);
    const auto first = readRow(d, 0x13A);
    const auto second = readRow(d, 0x13B);
    EXPECT_EQ(unpackText(first, second), text + std::string(54 - text.size(), '\0'));

    // A row programmed back to what the firmware left is no change.
    d.shiftIr(SimJtagTap::kProgramRowInstruction);
    d.shiftDr(rowVector(firmwareRow("Tarvel firmware V1.0", 0), 0x13A), 507);
    ASSERT_EQ(d.tap.rows().changed().size(), 1u);
    EXPECT_EQ(d.tap.rows().changed().begin()->first, 0x100u);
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

// The free register is as long as its longest shift: a shorter shift leaves
// the bits it did not reach, as a shift register of that length does.
TEST(SimJtagTap, OtherInstructionsSelectARegisterAsLongAsItsLongestShift) {
    TapDriver d;
    d.tms("111110");
    d.shiftIr(0x02);
    EXPECT_EQ(d.shiftDr({0xA5, 0x01}, 9), (std::vector<std::uint8_t>{0x00, 0x00}));
    EXPECT_EQ(d.shiftDr({0x3C}, 6), (std::vector<std::uint8_t>{0x25}));  // first 6 of A5 01
    // 9 bits: the 3 left of A5 01 (0, 1, 1), then 3C's 6; then the zeros shifted in.
    EXPECT_EQ(d.shiftDr({0x00, 0x00}, 12), (std::vector<std::uint8_t>{0xE6, 0x01}));
}

// Capture-DR then Update-DR without a shift between keeps what the register
// held (a player may pass both on its way from Pause-DR to Run-Test/Idle).
TEST(SimJtagTap, ACaptureAndUpdateWithoutAShiftKeepTheRegister) {
    TapDriver d;
    d.tms("111110");
    d.shiftIr(0x02);
    d.shiftDr({0x5A, 0xA5}, 16);
    d.tms("10110");  // Select, Capture, Exit1, Update, Run-Test/Idle
    EXPECT_EQ(d.shiftDr({0x00, 0x00}, 16), (std::vector<std::uint8_t>{0x5A, 0xA5}));
}

// IEEE 1149.1: from Capture-DR to Update-DR the register keeps its bits
// through Exit1, Pause and Exit2 and goes on shifting when Shift-DR is
// entered again; Update-DR takes what it holds then. Players that end their
// shifts in Pause-DR rely on it.
TEST(SimJtagTap, AShiftGoesOnThroughPauseDrAndUpdateDrTakesIt) {
    struct Case {
        const char* name;
        std::vector<int> pieces;  // bits shifted in each visit to Shift-DR
        int pauseClocks;          // in Pause-DR between the visits
        bool pauseBeforeUpdate;   // Exit1, Pause, Exit2, Update rather than Exit1, Update
    };
    const Case cases[] = {
        {"straight from Exit1-DR", {12}, 0, false},
        {"through Pause-DR", {12}, 1, true},
        {"resumed after Pause-DR", {5, 7}, 1, false},
        {"three visits, long pauses", {3, 4, 5}, 4, true},
    };
    const std::vector<bool> pattern = {true, false, true,  true, false, false,
                                       true, true,  false, true, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapDriver d;
        d.tms("111110");
        d.shiftIr(0x02);
        d.tms("100");  // Select, Capture, Shift
        std::size_t at = 0;
        for (std::size_t p = 0; p < c.pieces.size(); ++p) {
            if (p > 0) d.tms(std::string(static_cast<std::size_t>(c.pauseClocks), '0') + "10");
            for (int i = 0; i < c.pieces[p]; ++i, ++at) {
                d.tap.clock(i == c.pieces[p] - 1, pattern[at]);
            }
            EXPECT_TRUE(d.tap.freeRegister().empty()) << "taken before Update-DR";
        }
        d.tms(c.pauseBeforeUpdate
                  ? std::string(static_cast<std::size_t>(c.pauseClocks), '0') + "110"
                  : "10");
        EXPECT_EQ(d.tap.freeRegister(), pattern);
        EXPECT_EQ(d.shiftDr({}, 12), (std::vector<std::uint8_t>{0xCD, 0x0A}));
    }
}

// The instruction register likewise: two pieces with Pause-IR between them
// make one instruction, which takes effect only at Update-IR.
TEST(SimJtagTap, AnInstructionShiftedThroughPauseIrTakesEffectAtUpdateIr) {
    TapDriver d;
    d.tms("111110");
    d.tms("1100");  // Select-DR, Select-IR, Capture-IR, Shift-IR
    // 0Ch = 01100b, bit 0 first: 0, 0, then 1, 1, 0. Out comes the capture, 00001b.
    EXPECT_EQ(d.shift({0x00}, 2), std::vector<std::uint8_t>{0x01});
    d.tms("0001");  // Pause-IR for three clocks, Exit2-IR
    EXPECT_EQ(d.tap.state(), SimJtagTap::Exit2Ir);
    EXPECT_EQ(d.tap.instruction(), SimJtagTap::kIdCodeInstruction);
    d.tms("0");  // Shift-IR again, no capture
    EXPECT_EQ(d.shift({0x03}, 3), std::vector<std::uint8_t>{0x00});
    d.tms("1");  // Update-IR
    EXPECT_EQ(d.tap.instruction(), SimJtagTap::kRowInstruction);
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
