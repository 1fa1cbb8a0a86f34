/*
 * Checks the file format that keeps a simulated board's memories and, behind them, its changed
 * CPLD rows. Images are encoded, saved to a temporary file and loaded again. The rows' tail is
 * also compared with bytes put together by hand, so a mistake shared by encoder and loader still
 * shows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "sim/SimImageFile.h"

namespace {

// A double SRAM and the FLASH: where the CPLD rows start.
constexpr std::size_t kCellsEnd = 24 + 2 * (0x100000 + 0x100000);

struct ImageBench {
    std::string encode(const SimCpldRows::Changed& rows) const {
        SimImage image;
        image.sram = sram;
        image.flashCells = flash;
        image.cpldRows = rows;
        return encodeSimImage(image);
    }

    // Loads bytes from a file; false with the error otherwise.
    bool load(const std::string& bytes, SimImage& image, std::string& error) const {
        return loadSimImage(folder.Write("board.img", bytes).string(), image, error);
    }

    TempFolder folder;
    // Parentheses give a count and a fill value; braces would mean a list of two elements.
    std::vector<std::uint16_t> sram = std::vector<std::uint16_t>(0x100000, 0x1234);
    std::vector<std::uint16_t> flash = std::vector<std::uint16_t>(0x100000, 0xFFFF);
};

CpldRow bitsAt(std::initializer_list<std::size_t> bits) {
    CpldRow row;
    for (std::size_t bit : bits) row[bit] = true;
    return row;
}

// 02 rows: 000h with bit 5, 13Ah with bits 0 and 497.
std::string twoRowsTail() {
    // After the magic come a 4-byte row count, low byte first, and 68 bytes for each row: 2 of
    // address, 2 of padding, then the bits. Bit n sits in byte 4 + n / 8 at position n % 8, so bit
    // 497 is 02h in byte 66.
    std::string tail = "CPLDROWS";
    // The length is needed because the literal contains zero bytes, where a plain conversion would
    // stop.
    tail += std::string("\x02\x00\x00\x00", 4);
    std::string first(68, '\0');
    first[4] = 0x20;
    std::string second(68, '\0');
    second[0] = 0x3A;
    second[1] = 0x01;
    second[4] = 0x01;
    second[4 + 62] = 0x02;
    return tail + first + second;
}

TEST(SimImageFile, CpldRowsFollowTheCellsOnlyWhenARowChanged) {
    ImageBench b;
    const std::string plain = b.encode({});
    EXPECT_EQ(plain.size(), kCellsEnd);  // the memories alone, as before rows were kept
    const SimCpldRows::Changed rows = {{0x000, bitsAt({5})}, {0x13A, bitsAt({0, 497})}};
    const std::string withRows = b.encode(rows);
    EXPECT_EQ(withRows.substr(0, kCellsEnd), plain);
    EXPECT_EQ(withRows.substr(kCellsEnd), twoRowsTail());

    SimImage image;
    std::string error;
    ASSERT_TRUE(b.load(plain, image, error)) << error;
    EXPECT_TRUE(image.cpldRows.empty());
    ASSERT_TRUE(b.load(withRows, image, error)) << error;
    EXPECT_EQ(image.cpldRows, rows);
    EXPECT_EQ(image.sram[7], 0x1234);
}

TEST(SimImageFile, DamagedCpldRowsRefuseTheWholeImage) {
    const std::string good = twoRowsTail();
    const auto changed = [&](std::size_t at, char value) {
        std::string tail = good;
        tail[at] = value;
        return tail;
    };
    std::string falling = good;
    // The second address becomes 000h, equal to the first, so a repeated address is refused too.
    falling[12 + 68] = 0x00;  // the second row's address below or at the first's
    falling[12 + 68 + 1] = 0x00;
    // In the tail, offset 8 is the count, 12 the first row and 80 the second. A high address byte
    // of 02h turns 13Ah into 23Ah, past the 1FFh that 9 bits can hold.
    const std::pair<const char*, std::string> cases[] = {
        {"other magic", changed(0, 'X')},
        {"no rows", changed(8, 0x00)},
        {"more rows than follow", changed(8, 0x03)},
        {"a byte short", good.substr(0, good.size() - 1)},
        {"a byte over", good + "x"},
        {"only the magic", good.substr(0, 8)},
        {"addresses not rising", falling},
        {"address 512", changed(12 + 68 + 1, 0x02)},
        {"padding not 0", changed(12 + 2, 0x01)},
        {"a bit in the address field (498)", changed(12 + 4 + 62, 0x04)},
    };
    ImageBench b;
    const std::string cells = b.encode({});
    for (const auto& [name, tail] : cases) {
        SCOPED_TRACE(name);
        SimImage image;
        std::string error;
        // The cells in front are intact, so the tail alone causes the refusal, and even so no SRAM
        // contents may be handed over.
        EXPECT_FALSE(b.load(cells + tail, image, error));
        EXPECT_NE(error.find("damaged CPLD rows"), std::string::npos) << error;
        EXPECT_TRUE(image.sram.empty());
    }
}

}  // namespace
