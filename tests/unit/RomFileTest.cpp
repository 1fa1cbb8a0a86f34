/*
 * Exercises WriteRomFile and ReadRomFile against real files in a fresh temporary folder. The
 * helpers build images and byte strings whose content depends on position, so a shifted, swapped
 * or missing word shows up in a comparison. The read tests check how much of the caller's image is
 * replaced, and the failure tests check that the count is 0 and that the message names the file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "TempFolder.h"
#include "model/RomFile.h"

namespace {

// 0x0101 is odd, so all 4096 words differ even though the sum wraps at 16 bits: with seed 0, word
// 1 is 0x0101 and word 256 is 0x0100.
RomImage Pattern(std::uint16_t seed) {
    RomImage image;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint16_t>(seed + i * 0x0101);
    return image;
}

// Bytes 0, 1, 2, ... as a file body.
std::string Counting(std::size_t length) {
    std::string bytes(length, '\0');
    // The cast keeps the low 8 bits: position 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// The word a counting file puts at `index`.
std::uint16_t CountingWord(std::size_t index) {
    // The even byte is the high half. Index 20 covers bytes 40 and 41, 280 and 287, which are cut
    // to 0x18 and 0x1F and give 0x181F.
    return static_cast<std::uint16_t>(((index * 2 * 7) & 0xFF) << 8 | ((index * 2 + 1) * 7 & 0xFF));
}

TEST(RomFile, WritesHighByteFirstAndReadsBackIdentically) {
    TempFolder folder;
    RomImage image = Pattern(0);
    image[0] = 0x1234;
    image[4095] = 0xFFFF;  // all 16 bits are kept, not only the HP-41 word
    const FileResult written = WriteRomFile(folder.File("a.rom"), image);
    ASSERT_TRUE(written.ok()) << written.message;
    EXPECT_EQ(written.count, 8192);

    const std::string bytes = folder.Read("a.rom");
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(bytes.substr(0, 2), "\x12\x34");
    EXPECT_EQ(bytes.substr(8190), "\xFF\xFF");

    // Starts from a different pattern, so a read that changed nothing could not pass.
    RomImage back = Pattern(0x55);
    const FileResult read = ReadRomFile(folder.File("a.rom"), back);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.count, 8192);
    EXPECT_EQ(back, image);
}

TEST(RomFile, ReadsOnlyTheBytesTheFileHoldsUpToOnePage) {
    // A short file is no error: 100 bytes replace 50 words and the rest keep their old values. Of
    // 10000 bytes only the first 8192 are taken.
    const struct {
        std::size_t fileBytes;
        int count;
        std::size_t wordsReplaced;
    } cases[] = {{0, 0, 0}, {100, 100, 50}, {8192, 8192, 4096}, {10000, 8192, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        TempFolder folder;
        const RomImage before = Pattern(0x2A);
        RomImage image = before;
        const FileResult read = ReadRomFile(folder.Write("p.rom", Counting(c.fileBytes)), image);
        EXPECT_TRUE(read.ok());
        EXPECT_EQ(read.count, c.count);
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(image[i], i < c.wordsReplaced ? CountingWord(i) : before[i]) << "word " << i;
    }
}

TEST(RomFile, OddLengthReplacesOnlyTheHighByteOfTheLastWord) {
    TempFolder folder;
    RomImage image;
    image.fill(0xABCD);
    EXPECT_EQ(ReadRomFile(folder.Write("odd.rom", "\x01\x02\x03"), image).count, 3);
    EXPECT_EQ(image[0], 0x0102);
    // The third byte lands in the high half, while the low half keeps 0xCD from the fill.
    EXPECT_EQ(image[1], 0x03CD);
    EXPECT_EQ(image[2], 0xABCD);
}

TEST(RomFile, MissingFileNamesFileAndReason) {
    TempFolder folder;
    RomImage image = Pattern(3);
    const FileResult read = ReadRomFile(folder.File("gone.rom"), image);
    EXPECT_EQ(read.count, 0);
    EXPECT_NE(read.message.find("gone.rom"), std::string::npos) << read.message;
    EXPECT_NE(read.message.find("No such file"), std::string::npos) << read.message;
    EXPECT_EQ(image, Pattern(3));
}

TEST(RomFile, FailedWriteLeavesTheOldFileIntact) {
    TempFolder folder;
    folder.Write("old.rom", "previous content");

    // Limit the size of files this process may write, so the write of the new
    // content fails part way as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    // By default SIGXFSZ would end the test process; ignored, it lets the write past the limit
    // return an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult written = WriteRomFile(folder.File("old.rom"), Pattern(1));
    // Only the soft limit was lowered, so it can be raised again. This comes before the checks, so
    // that a failing one cannot leave the limit in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.count, 0);
    EXPECT_NE(written.message.find("old.rom"), std::string::npos) << written.message;
    EXPECT_EQ(folder.Read("old.rom"), "previous content");
    EXPECT_EQ(folder.EntryCount(), 1) << "temporary file left behind";
}

TEST(RomFile, WriteIntoMissingFolderFails) {
    TempFolder folder;
    const FileResult written = WriteRomFile(folder.File("none/x.rom"), Pattern(1));
    EXPECT_EQ(written.count, 0);
    EXPECT_NE(written.message.find("x.rom"), std::string::npos) << written.message;
}

}  // namespace
