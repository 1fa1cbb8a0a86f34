/*
 * Pins down the MOD file format that the mod/ functions read and write: a 729-byte header followed
 * by page records of 5188 bytes. Structures with known values are encoded, the bytes are checked
 * at fixed offsets, and decoding has to give the same structure back. Other tests cover what goes
 * into those bytes: ten-bit packing of images, zero-padded text, the page count of backups, and
 * the lists that turn codes into text. The tests share no state and use no files, so their order
 * doesn't matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModTestFiles.h"
#include "mod/FixedText.h"
#include "mod/ModFile.h"
#include "mod/ModImagePacking.h"
#include "mod/ModLayout.h"
#include "mod/ModPage.h"
#include "mod/ModValueLists.h"

namespace {

TEST(ModFormat, LayoutOffsetsAndSizes) {
    EXPECT_EQ(PageOffset(1), 729u);
    // Pages are numbered from 1, so page 3 starts after the header and two records: 729 + 10376 =
    // 11105.
    EXPECT_EQ(PageOffset(3), 729u + 2 * 5188u);
    EXPECT_TRUE(IsModFileSize(729));
    EXPECT_TRUE(IsModFileSize(729 + 5188));
    EXPECT_FALSE(IsModFileSize(730));
    EXPECT_FALSE(IsModFileSize(728));
    EXPECT_EQ(EncodeModHeader(NewModHeader()).size(), ModHeaderBytes);
    EXPECT_EQ(EncodeModPage(NewModPage()).size(), ModPageBytes);
}

TEST(ModFormat, PacksTheWorkedGroupBothWays) {
    RomImage words{};
    words[4] = 0x123;
    words[5] = 0x2AB;
    words[6] = 0x0CD;
    words[7] = 0x3EF;
    const PackedImage bytes = PackImage(words);
    // Four ten-bit words fill five bytes, low bits first, so word 4 starts at byte 5. 0x123 leaves
    // 0x23 in the first byte and its top bits 01 in the second, below the low six bits of 0x2AB:
    // 0x2B << 2 | 1 = 0xAD.
    const std::uint8_t group[] = {0x23, 0xAD, 0xDA, 0xCC, 0xFB};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(bytes[5 + k], group[k]) << k;
    EXPECT_EQ(UnpackImage(bytes), words);
}

TEST(ModFormat, PackingKeepsTenBitsOfEveryWord) {
    RomImage words{};
    // The cast keeps sixteen bits, so many words carry bits above the tenth that packing has to
    // drop: word 1 is 0x79B1 and must come back as 0x1B1.
    for (std::size_t i = 0; i < RomWords; ++i)
        words[i] = static_cast<std::uint16_t>(i * 2654435761u);
    RomImage low = words;
    for (auto& w : low) w &= 0x3FF;
    const PackedImage bytes = PackImage(words);
    EXPECT_EQ(UnpackImage(bytes), low);
    EXPECT_EQ(PackedWord0(bytes), low[0]);

    PackedImage all;
    all.fill(0xFF);
    for (std::uint16_t w : UnpackImage(all)) ASSERT_EQ(w, 0x3FF);
}

TEST(ModFormat, FixedTextFields) {
    const struct {
        std::string text;
        std::size_t width;
        std::string stored;
    } writes[] = {
        {"AB", 5, std::string("AB\0\0\0", 5)},
        {std::string(50, 'T'), 50, std::string(50, 'T')},  // no terminating zero
        {std::string(60, 'T'), 50, std::string(50, 'T')},  // cut
        {"", 3, std::string(3, '\0')},
    };
    for (const auto& w : writes) {
        std::string out;
        WriteFixedText(out, w.width, w.text);
        EXPECT_EQ(out, w.stored) << w.text;
    }
    // Reading drops zero bytes wherever they stand and goes on to the end of the field, so text
    // after a zero is kept.
    EXPECT_EQ(ReadFixedText(std::string("AB\0CD\0", 6)), "ABCD");
    EXPECT_EQ(ReadFixedText(std::string("\0\0X", 3)), "X");
}

TEST(ModFormat, HeaderBytesSitAtTheirOffsets) {
    ModFile header = NewModHeader();
    header.Title = std::string(50, 'T');
    header.Comments = "note";
    header.Category = 3;
    header.Hardware = 10;
    header.MemModules = 4;
    header.XMemModules = 2;
    header.Original = 1;
    header.AutoUpdate = 1;
    header.NumPages = 7;
    header.CustomHeader[0] = 0xA5;
    header.CustomHeader[31] = 0x5A;
    const std::string bytes = EncodeModHeader(header);
    EXPECT_EQ(bytes.substr(0, 5), std::string("MOD1\0", 5));
    EXPECT_EQ(bytes.substr(5, 50), std::string(50, 'T'));  // no terminating zero
    // Byte 55 belongs to the next field; a title that fills its 50 bytes must not run on into it.
    EXPECT_EQ(bytes[55], '\0');
    EXPECT_EQ(bytes.substr(435, 4), "note");
    EXPECT_EQ(bytes[690], 3);
    EXPECT_EQ(bytes[691], 10);
    EXPECT_EQ(bytes[696], 7);
    // Without the cast a signed char would turn 0xA5 into -91, and the comparison with 165 would
    // fail.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[697]), 0xA5);
    // Offset 697 + 31 = 728 is the last byte of the header.
    EXPECT_EQ(bytes[728], 0x5A);
    EXPECT_EQ(DecodeModHeader(bytes), header);

    header.Title = std::string(60, 'T');
    EXPECT_EQ(DecodeModHeader(EncodeModHeader(header)).Title, std::string(50, 'T'));
}

TEST(ModFormat, PageBytesSitAtTheirOffsets) {
    ModPage page = NamedPage("ROMNAME", 0x1E);
    page.Page = 0x8F;
    page.PageGroup = 2;
    page.Bank = 3;
    page.BankGroup = 4;
    page.Ram = 1;
    page.WriteProtect = 1;
    page.CustomHeader = {0xA5, 6, 17};
    const std::string bytes = EncodeModPage(page);
    EXPECT_EQ(bytes.substr(0, 7), "ROMNAME");
    EXPECT_EQ(bytes.substr(20, 5), "AB-CD");
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[29]), 0x8F);
    EXPECT_EQ(bytes[31], 3);
    EXPECT_EQ(bytes[35], 1);     // FAT
    EXPECT_EQ(bytes[36], 0x1E);  // image byte 0: XROM low bits
    // The image takes 5120 bytes from offset 36, so the custom header starts at 5156 and this is
    // its second byte.
    EXPECT_EQ(bytes[5157], 6);
    EXPECT_EQ(DecodeModPage(bytes), page);

    const ModPage blank = NewModPage();
    EXPECT_EQ(blank.Fat, 1);
    EXPECT_EQ(blank.Name, "");
    EXPECT_EQ(blank.Page, 0);
    EXPECT_EQ(blank.Bank, 0);
    EXPECT_EQ(blank.Image, PackedImage{});
}

TEST(ModFormat, PageCountFromTheBackupHeader) {
    // A backup can hold more pages than the one-byte NumPages can count. Category 8 with the
    // marker 0xA5 therefore takes the count from the next two bytes, high byte first: 0x01, 0x41
    // is 256 + 65 = 321. A zero there falls back to NumPages.
    const struct {
        std::uint8_t category;
        std::uint8_t numPages;
        ModCustomHeader custom;
        int pageCount;
    } cases[] = {
        {8, 255, {0xA5, 0x01, 0x41}, 321}, {8, 7, {0xA5, 0, 7}, 7},
        {8, 5, {0xA5, 0, 0}, 5},        // no custom count
        {3, 9, {0xA5, 0x01, 0x41}, 9},  // not a backup
        {8, 4, {0xA4, 0x01, 0x41}, 4},  // no marker
    };
    for (const auto& c : cases) {
        ModFile header = NewModHeader();
        header.Category = c.category;
        header.NumPages = c.numPages;
        header.CustomHeader = c.custom;
        EXPECT_EQ(PageCount(header), c.pageCount) << int(c.category) << " " << int(c.numPages);
    }
    EXPECT_EQ(PageCount(NewModHeader()), 0);
    EXPECT_EQ(NewModHeader().Format, "MOD1");
}

TEST(ModFormat, SetPageCountKeepsTheBackupCountInStep) {
    // NumPages stops at 255 while the custom bytes hold the full count: 299 is 0x012B, so NumPages
    // stays 255. 250 fits in both.
    const struct {
        int from;
        int to;
        int numPages;
        std::uint8_t high;
        std::uint8_t low;
    } cases[] = {
        {300, 299, 255, 0x01, 0x2B},
        {300, 250, 250, 0x00, 0xFA},
        {7, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ModFile header = NewModHeader();
        header.Category = BackupCategory;
        header.CustomHeader = {0xA5, static_cast<std::uint8_t>(c.from >> 8),
                               static_cast<std::uint8_t>(c.from & 0xFF)};
        header.NumPages = static_cast<std::uint8_t>(std::min(c.from, 255));
        SetPageCount(header, c.to);
        EXPECT_EQ(header.NumPages, c.numPages) << c.to;
        EXPECT_EQ(header.CustomHeader[1], c.high) << c.to;
        EXPECT_EQ(header.CustomHeader[2], c.low) << c.to;
        EXPECT_EQ(PageCount(header), c.to);
    }
    // A header that isn't a backup must not gain a custom count.
    ModFile plain = NewModHeader();
    plain.NumPages = 4;
    SetPageCount(plain, 3);
    EXPECT_EQ(plain.NumPages, 3);
    EXPECT_EQ(plain.CustomHeader, ModCustomHeader{});
}

TEST(ModFormat, ValueListsEndInUndefined) {
    for (ModValueList list : {CategoryEntries, HardwareEntries, MemModuleEntries, XMemModuleEntries,
                              PageCodeEntries, PageGroupEntries, BankEntries, BankGroupEntries}) {
        EXPECT_STREQ(list.back(), "Undefined");
    }
    EXPECT_EQ(CategoryEntries.size(), 10u);
    EXPECT_EQ(HardwareEntries.size(), 12u);
    EXPECT_STREQ(HardwareEntries[6], "6 - 82242A Infrared Printer Module ");
    EXPECT_STREQ(HardwareEntries[7], "7 - HEPAX Module  (special instructions)");
    EXPECT_EQ(PageCodeEntries.size(), 24u);
    EXPECT_STREQ(PageCodeEntries[10], "$0A - must be in Page A");
    EXPECT_STREQ(PageCodeEntries[22], "$8F - Tarvel SR backup");
    // Entries count from 0, so index 4 is the end of the bank list.
    EXPECT_EQ(EntryText(BankEntries, 4), "Undefined");
    EXPECT_EQ(EntryText(BankEntries, NoEntry), "");
}

TEST(ModFormat, PlacementCodesAndTheirEntries) {
    // Codes up to 0x0F are their own entry. From 0x10 the high digit picks it, 15 + 6 = 21 for
    // 0x6F, and the way back gives a low digit of F, so 0x10 returns as 0x1F. 0x7F and 0xFF share
    // the entry of 0x8F.
    const struct {
        std::uint8_t code;
        int entry;
        std::uint8_t back;
    } cases[] = {
        {0x00, 0, 0x00},  {0x0F, 15, 0x0F}, {0x10, 16, 0x1F}, {0x1F, 16, 0x1F},
        {0x6F, 21, 0x6F}, {0x8F, 22, 0x8F}, {0x7F, 22, 0x8F}, {0xFF, 22, 0x8F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryOfPageCode(c.code), c.entry) << int(c.code);
        EXPECT_EQ(PageCodeOfEntry(c.entry), c.back) << int(c.code);
    }
    EXPECT_EQ(PageCodeOfEntry(23), 23);  // "Undefined"
    EXPECT_EQ(PageCodeOfEntry(NoEntry), std::nullopt);
    // Banks count from 1 and entries from 0, so bank 0 has no entry, and neither has a bank past
    // the end of the list.
    EXPECT_EQ(EntryOfBank(0), NoEntry);
    EXPECT_EQ(EntryOfBank(1), 0);
    EXPECT_EQ(EntryOfBank(5), 4);  // "Undefined"
    EXPECT_EQ(EntryOfBank(6), NoEntry);
    EXPECT_EQ(EntryOfValue(CategoryEntries, 9), 9);
    EXPECT_EQ(EntryOfValue(CategoryEntries, 20), NoEntry);
}

}  // namespace
