/*
 * Checks the import of a HEX text file into a ROM image of 4096 words. Each test writes a file to
 * a temporary folder, imports it over an image of known content, and compares the result and the
 * image. Loading starts at the record that begins with ":10200000"; a file that is refused gives
 * count 0 and a message, and must leave the image as it was.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "model/ClonixHex.h"
#include "model/TextHelpers.h"

namespace {

// The multiplier is odd, so the 4096 words all differ even after the cast drops the upper bits,
// and a record loaded to the wrong place is noticed. WordAt(1) is 0x0137.
std::uint16_t WordAt(std::size_t i) {
    return static_cast<std::uint16_t>(i * 0x0107 + 0x30);
}

// `count` data records from the marker on, each with its 8 words and a
// checksum byte that is never examined.
std::string Records(std::size_t count) {
    std::string text;
    for (std::size_t n = 0; n < count; ++n) {
        // Addresses count bytes, so 8 words move them on by 16; record 0 at 0x2000 is the marker
        // itself.
        text += ":10" + Hex4(0x2000 + n * 16) + "00";
        for (std::size_t j = 0; j < 8; ++j) text += Hex4(WordAt(n * 8 + j));
        text += "5A\r\n";
    }
    return text;
}

RomImage Filled(std::uint16_t value) {
    RomImage image;
    image.fill(value);
    return image;
}

TEST(ClonixHex, LoadsFromTheMarkerRecordOn) {
    TempFolder folder;
    // The two records ahead of the marker must be skipped: if the FFFF words were loaded, image[0]
    // would not be 0x0030.
    const std::string text = ":020000040000FA\r\n:10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\r\n" +
                             Records(512) + ":00000001FF\r\n";
    RomImage image = Filled(0x5555);
    const FileResult result = ImportClonixHex(folder.Write("m.hex", text), image);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.count, 1);
    for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], WordAt(i)) << i;
}

TEST(ClonixHex, MissingRecordsAndBytesCountAsZero) {
    TempFolder folder;
    // Ten records, the last one cut short after two words.
    std::string text = Records(10);
    // Cuts the line end (2), the checksum (2) and six words of 4 digits. Nine full records and two
    // words remain: 9 * 8 + 2 = 74.
    text.erase(text.size() - 2 - 2 - 6 * 4);
    RomImage image = Filled(0x5555);
    ASSERT_TRUE(ImportClonixHex(folder.Write("short.hex", text), image).ok());
    for (std::size_t i = 0; i < 74; ++i) ASSERT_EQ(image[i], WordAt(i)) << i;
    for (std::size_t i = 74; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
}

TEST(ClonixHex, WithoutMarkerImageIsUnchanged) {
    TempFolder folder;
    RomImage image = Filled(0x5555);
    const FileResult result =
        ImportClonixHex(folder.Write("x.hex", ":10100000" + std::string(32, '1') + "\r\n"), image);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.message, "Wrong HEX file");
    EXPECT_EQ(image, Filled(0x5555));

    const FileResult missing = ImportClonixHex(folder.File("none.hex"), image);
    EXPECT_EQ(missing.count, 0);
    EXPECT_NE(missing.message.find("none.hex"), std::string::npos) << missing.message;
    EXPECT_EQ(image, Filled(0x5555));
}

TEST(ClonixHex, OversizedFileIsRefusedAndImageUnchanged) {
    TempFolder folder;
    const std::string records = Records(512);
    // Padded to exactly the largest size accepted; the one extra byte added further down takes it
    // over the limit.
    const std::string fits = records + std::string(MaxTextFileBytes - records.size(), '\n');
    RomImage image = Filled(0x5555);
    ASSERT_TRUE(ImportClonixHex(folder.Write("fits.hex", fits), image).ok());
    EXPECT_EQ(image[4095], WordAt(4095));

    image = Filled(0x5555);
    const FileResult result = ImportClonixHex(folder.Write("big.hex", fits + "\n"), image);
    EXPECT_EQ(result.count, 0);
    EXPECT_NE(result.message.find("big.hex"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("too large"), std::string::npos) << result.message;
    EXPECT_EQ(image, Filled(0x5555));
}

}  // namespace
