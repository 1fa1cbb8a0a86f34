/*
 * Pins down the bit layout of the 10-bit settings register, its text forms, and the set of 64
 * registers with their comments. The text functions take a plain value, while TSetReg changes
 * single fields of its Value. Both depend on bit 8, which selects how the lower bits are read.
 */
#include <gtest/gtest.h>

#include "model/SrSet.h"
#include "model/TSetReg.h"

namespace {

TEST(SettingsRegister, TextForms) {
    // Bit 8 clear means flash: the low 8 bits are the ROM number, so 0x2C5 gives 0xC5 = 197 and
    // address 197 * 0x1000 = 0xC5000. With bit 8 set only the low 6 bits count, and bits 7 and 6
    // choose among the four states.
    const struct {
        SettingsRegister value;
        const char* status;
        const char* location;
        const char* address;
        const char* hex;
        const char* binary;
    } cases[] = {
        {0x3FF, "[IO-sram]", "SR-063", "$3F000", "$3FF", "1111111111"},
        {0x000, "[enabled]", "FL-000", "$00000", "$000", "0000000000"},
        {0x0FF, "[enabled]", "FL-255", "$FF000", "$0FF", "0011111111"},
        {0x2C5, "[disabled]", "FL-197", "$C5000", "$2C5", "1011000101"},
        {0x105, "[write enabled]", "SR-005", "$05000", "$105", "0100000101"},
        {0x145, "[write protected]", "SR-005", "$05000", "$145", "0101000101"},
        {0x185, "[IO-flash]", "SR-005", "$05000", "$185", "0110000101"},
        {0x1C5, "[IO-sram]", "SR-005", "$05000", "$1C5", "0111000101"},
        // The SRAM form does not show the enable bit.
        {0x305, "[write enabled]", "SR-005", "$05000", "$305", "1100000101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SrHexText(c.value));
        EXPECT_EQ(SrStatusText(c.value), c.status);
        EXPECT_EQ(SrLocationText(c.value), c.location);
        EXPECT_EQ(SrRomAddressText(c.value), c.address);
        EXPECT_EQ(SrHexText(c.value), c.hex);
        EXPECT_EQ(SrBinaryText(c.value), c.binary);
    }
}

// Each flag reads true when its bit is 0, so the all-ones default has everything off. Enabling
// clears bit 9 (0x3FF to 0x1FF), SRAM clears bit 7 (0x17F) and write enable clears bit 6 (0x13F).
TEST(SettingsRegister, FlagsAreActiveLow) {
    TSetReg reg;
    EXPECT_EQ(reg.Value, 0x3FF);
    EXPECT_FALSE(reg.IsEnabled());
    EXPECT_FALSE(reg.IsFlash());
    EXPECT_FALSE(reg.IsSram());
    EXPECT_FALSE(reg.IsWriteEnabled());

    reg.SetEnabled(true);
    EXPECT_EQ(reg.Value, 0x1FF);
    reg.SetSram(true);
    EXPECT_EQ(reg.Value, 0x17F);
    reg.SetWriteEnabled(true);
    EXPECT_EQ(reg.Value, 0x13F);
    EXPECT_TRUE(reg.IsEnabled() && reg.IsSram() && reg.IsWriteEnabled());
    reg.SetWriteEnabled(false);
    reg.SetSram(false);
    reg.SetEnabled(false);
    EXPECT_EQ(reg.Value, 0x3FF);
}

TEST(SettingsRegister, ClearingBit8ReinterpretsBits6And7AsRomNumber) {
    TSetReg reg;
    reg.Value = 0x1C5;
    EXPECT_EQ(reg.RomNumber(), 5);
    reg.SetFlash(true);
    // Only bit 8 changes, yet the ROM number goes from 5 (low 6 bits) to 197 (low 8 bits).
    EXPECT_EQ(reg.Value, 0x0C5);
    EXPECT_TRUE(reg.IsFlash());
    EXPECT_EQ(reg.RomNumber(), 197);
    EXPECT_EQ(reg.FlashRomAddress(), 0xC5000u);
    EXPECT_EQ(SrStatusText(reg.Value), "[enabled]");
    reg.SetFlash(false);
    EXPECT_EQ(reg.Value, 0x1C5);
    EXPECT_EQ(reg.SramRomAddress(), 0x05000u);
}

TEST(SettingsRegister, SettersMaskTheirFields) {
    TSetReg reg;
    reg.Value = 0x300;
    // Excess bits are dropped and do not spill into the flags: 300 is 0x12C, which leaves 0x2C =
    // 44. Likewise 64 becomes 0 in the 6-bit SRAM field.
    reg.SetFlashRomNumber(300);
    EXPECT_EQ(reg.Value, 0x300 | 44);
    reg.Value = 0x3FF;
    reg.SetSramRomNumber(64);
    EXPECT_EQ(reg.Value, 0x3C0);
    reg.SetSramRomNumber(0x25);
    EXPECT_EQ(reg.Value, 0x3E5);
    reg.SetValue(0xFFFF);
    EXPECT_EQ(reg.Value, 0x3FF);
    reg.SetValue(0x1234);
    EXPECT_EQ(reg.Value, 0x234);
}

TEST(SrSet, ResetRestoresDefaultsAndLayoutIsPageMajor) {
    SrSet set;
    EXPECT_EQ(set.SrValues[63], DefaultSettingsRegister);
    // The index is page * 4 plus the second argument, so (15, 3) is 63, the last entry.
    set.SrValues[SrIndex(15, 3)] = 0x123;
    set.SrComments[SrIndex(1, 0)] = "note";
    EXPECT_EQ(SrIndex(1, 0), 4);
    EXPECT_EQ(SrIndex(15, 3), 63);
    ResetSrSet(set);
    for (int i = 0; i < SrSetSize; ++i) {
        EXPECT_EQ(set.SrValues[i], 0x3FF) << i;
        EXPECT_EQ(set.SrComments[i], "") << i;
    }
    EXPECT_STREQ(PageDescriptions[0x3], "Reserved for 41CX XFunction ROM");
    EXPECT_STREQ(PageDescriptions[0xF], "Port 4 Upper page");
}

}  // namespace
