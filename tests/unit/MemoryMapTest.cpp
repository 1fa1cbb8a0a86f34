/*
 * Checks the rules that turn ROM numbers, settings register sets and location tags into addresses
 * or text, and those that judge a page by its first words. All of it is plain calculation on
 * values built here, with tables pairing each input with its expected result and no device
 * involved.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/MemoryMap.h"

namespace {

std::array<std::uint16_t, PageHeadWords> Head(std::uint16_t fill) {
    std::array<std::uint16_t, PageHeadWords> head;
    head.fill(fill);
    return head;
}

// Puts the one differing word at the very end, so a check that stops before the last word gives a
// wrong answer.
std::array<std::uint16_t, PageHeadWords> HeadWithLast(std::uint16_t fill, std::uint16_t last) {
    auto head = Head(fill);
    head.back() = last;
    return head;
}

TEST(MemoryMap, Addresses) {
    // A ROM takes 0x1000 words, so ROM 254 starts at 254 * 0x1000 = 0xFE000. The register sets lie
    // 0x40 words apart from 0xFFF00.
    EXPECT_EQ(RomAddress(0), 0x00000u);
    EXPECT_EQ(RomAddress(254), 0xFE000u);
    EXPECT_EQ(RomAddress(MaxSramRom), 0x3F000u);
    const std::uint32_t setStarts[] = {0xFFF00, 0xFFF40, 0xFFF80, 0xFFFC0};
    for (int k = 0; k < SrSetCount; ++k) EXPECT_EQ(SrSetAddress(k), setStarts[k]) << k;
    EXPECT_EQ(AddressText(0xFE000), "$FE000");
    EXPECT_EQ(AddressText(0x1F), "$0001F");
}

TEST(MemoryMap, MemoryTypeOtherThanSramIsFlash) {
    EXPECT_EQ(MemoryTypeFromValue(1), MemoryType::Sram);
    EXPECT_EQ(MemoryTypeFromValue(0), MemoryType::Flash);
    EXPECT_EQ(MemoryTypeFromValue(2), MemoryType::Flash);
    EXPECT_EQ(MemoryTypeName(MemoryType::Flash), "FLASH");
    EXPECT_EQ(MemoryTypeName(MemoryType::Sram), "SRAM");
}

TEST(MemoryMap, PageHeadClassification) {
    // The rows fit these rules: a head is random when some word exceeds 0x3FF but not all are
    // 0xFFFF. FLASH is free only when all words are 0xFFFF; SRAM is free when no word fits in 10
    // bits. So sixteen words of 0x0400 are free in SRAM but not in FLASH, and a single 0x0000
    // among 0xFFFF makes both occupied.
    const struct {
        const char* name;
        std::array<std::uint16_t, PageHeadWords> head;
        bool empty, random, freeFlash, freeSram;
    } cases[] = {
        {"erased", Head(0xFFFF), true, false, true, true},
        {"rom words", HeadWithLast(0x3FF, 0x000), false, false, false, false},
        {"all 0400h", Head(0x0400), false, true, false, true},
        {"15 x FFFFh and one 0000h", HeadWithLast(0xFFFF, 0x0000), false, true, false, false},
        {"rom words and one FC00h", HeadWithLast(0x001, 0xFC00), false, true, false, false},
        {"mixed non-words", HeadWithLast(0x8000, 0xFFFF), false, true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEmptyHead(c.head), c.empty) << c.name;
        EXPECT_EQ(IsRandomHead(c.head), c.random) << c.name;
        EXPECT_EQ(IsFreeHead(MemoryType::Flash, c.head), c.freeFlash) << c.name;
        EXPECT_EQ(IsFreeHead(MemoryType::Sram, c.head), c.freeSram) << c.name;
    }
}

TEST(MemoryMap, HeadOfALargerBufferIsItsFirstSixteenWords) {
    RomImage image{};
    image.fill(0xFFFF);
    // Index PageHeadWords is the first word past the head, the closest place where reading too far
    // would show.
    image[PageHeadWords] = 0x123;  // data beyond the head does not count
    const PageHead head(image.data(), PageHeadWords);
    EXPECT_TRUE(IsEmptyHead(head));
    EXPECT_TRUE(IsFreeHead(MemoryType::Flash, head));
}

TEST(MemoryMap, LocationTagsRoundTrip) {
    const struct {
        MemoryType memory;
        int number;
        const char* tag;
    } cases[] = {
        {MemoryType::Flash, 12, "FL-012"},
        {MemoryType::Sram, 5, "SR-005"},
        {MemoryType::Flash, 254, "FL-254"},
        {MemoryType::Sram, 63, "SR-063"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RomLocationTag(c.memory, c.number), c.tag);
        EXPECT_EQ(ParseRomLocationTag(c.tag), (RomLocation{c.memory, c.number})) << c.tag;
    }
    // Text after the tag is ignored, but an unknown prefix or an empty text gives no location.
    EXPECT_EQ(ParseRomLocationTag("FL-254 extra"), (RomLocation{MemoryType::Flash, 254}));
    EXPECT_FALSE(ParseRomLocationTag("XX-001").has_value());
    EXPECT_FALSE(ParseRomLocationTag("").has_value());
}

}  // namespace
