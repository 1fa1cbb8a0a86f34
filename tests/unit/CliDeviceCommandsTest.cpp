/*
 * Drives the info, upload, download, check and erase commands on a simulated device, the way a
 * person or a script would call them. Each call is a separate command run, and what one writes
 * reaches the next through the image file named in the options. The fixture also plays the
 * terminal, so the tests can answer a question with yes or no, or have no terminal at all.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/CheckSectorCommand.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/DeviceOptions.h"
#include "cli/DownloadCommand.h"
#include "cli/EraseSectorCommand.h"
#include "cli/InfoCommand.h"
#include "cli/UploadCommand.h"

namespace {

class CliDeviceCommands : public ::testing::Test {
  protected:
    // The image lies in the fixture's own folder, so each test starts with a new device and its
    // calls share that one.
    CliDeviceCommands() { options_.simulateImage = folder_.File("sim.img").string(); }

    using Command = int (*)(const DeviceOptions&, const std::vector<std::string>&, std::ostream&,
                            std::ostream&);
    // Runs a command on the simulated Tarvel; `typed` is what the person
    // types on the terminal, none: stdin is no terminal.
    int Run(Command command, const std::vector<std::string>& args, const char* typed = nullptr) {
        // The options keep a pointer to this local stream, so it is valid during this call only.
        // Each run sets it again.
        std::istringstream in(typed ? typed : "");
        options_.stdinIsTerminal = typed != nullptr;
        options_.in = &in;
        out_.str({});
        err_.str({});
        return command(options_, args, out_, err_);
    }
    // Builds a full page of 4096 words, two bytes each with the high byte first. Only the first
    // word is set: 0x0012 becomes the bytes 00 12.
    std::string Rom(std::uint16_t first) {
        std::string bytes(2 * 4096, '\0');
        bytes[0] = static_cast<char>(first >> 8);
        bytes[1] = static_cast<char>(first & 0xFF);
        return folder_.Write("a.rom", bytes).string();
    }

    TempFolder folder_;
    DeviceOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
};

}  // namespace

TEST_F(CliDeviceCommands, InfoPrintsTheStatusBarFacts) {
    ASSERT_EQ(Run(InfoCommand, {}), ExitOk) << err_.str();
    EXPECT_EQ(out_.str(),
              "Description: Tarvel A\nSerial number: TV000001\n"
              "Firmware version: Tarvel firmware V1.0 (simulated)\nFLASH type: TOP BOOT FLASH\n"
              "SRAM size: 1024K Words SRAM\n");
}

TEST_F(CliDeviceCommands, UploadAskedOnTheTerminalAndFlashSectorChecked) {
    // The first word differs from an erased one, so the sector check after the upload has
    // something to find at the very start of page 3.
    const std::string rom = Rom(0x0012);
    // No: nothing is written, and the command fails.
    EXPECT_EQ(Run(UploadCommand, {rom, "flash", "3"}, "n\n"), ExitFailure);
    // Page 3 starts at 3 * 0x1000 = 0x3000. The sector still reads as erased, so the answer "n"
    // stopped the write.
    EXPECT_EQ(Run(CheckSectorCommand, {"3000"}), ExitOk) << err_.str();
    EXPECT_NE(out_.str().find("SECTOR ERASED"), std::string::npos) << out_.str();

    ASSERT_EQ(Run(UploadCommand, {rom, "flash", "3"}, "y\n"), ExitOk) << err_.str();
    EXPECT_NE(out_.str().find("FL-003 at $03000: PROGRAMMING DONE"), std::string::npos);
    // Any address in the sector selects the whole of it: $3FFF is its last word, yet the word
    // reported is the first, $03000. A sector that is not erased makes the command fail.
    EXPECT_EQ(Run(CheckSectorCommand, {"$3FFF"}), ExitFailure);
    EXPECT_NE(out_.str().find("NOT ERASED @ $03000"), std::string::npos) << out_.str();

    // The erase question needs --yes without a terminal.
    EXPECT_EQ(Run(EraseSectorCommand, {"0x3000"}), ExitFailure);
    EXPECT_NE(err_.str().find("--yes"), std::string::npos);
    ASSERT_EQ(Run(EraseSectorCommand, {"0x3000", "--yes"}), ExitOk) << err_.str();
    EXPECT_EQ(Run(CheckSectorCommand, {"3000"}), ExitOk);
}

TEST_F(CliDeviceCommands, UsageErrorsNeedNoDevice) {
    // The folder of this image does not exist. The arguments must be judged before a device is
    // opened, or the calls would fail in another way than ExitUsage.
    options_.simulateImage = folder_.File("missing-folder/never.img").string();
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"sram", "5"},
        {"eeprom", "5", "a.rom"},
        {"sram", "255", "a.rom"},
        {"sram", "4", "a.sr"},
        {"sram", "5", "a.txt"},
        {"sram", "5", "a.rom", "--yes"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(DownloadCommand, args), ExitUsage) << ::testing::PrintToString(args);
    }
    EXPECT_FALSE(std::filesystem::exists(*options_.simulateImage));
}

TEST_F(CliDeviceCommands, SlowOptionGivesThePlainTransfersTheSameResult) {
    // The flag is taken from a parsed command line and not set by hand, so the test also covers
    // the way from --slow to the device options.
    options_.slow = ParseCommandLine({"list", "--slow"}).device.slow;
    ASSERT_TRUE(options_.slow);

    std::string bytes(2 * 4096, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // The words vary along the page and stay within 10 bits: i = 0 gives 7, i = 2 gives 33,
        // and i = 80 gives 1047, which wraps to 23. A shifted or repeated block would therefore
        // not compare equal.
        const auto word = static_cast<std::uint16_t>((i * 13 + 7) & 0x3FF);
        bytes[i] = static_cast<char>(word >> 8);
        bytes[i + 1] = static_cast<char>(word & 0xFF);
    }
    const std::string rom = folder_.Write("p.rom", bytes).string();
    ASSERT_EQ(Run(UploadCommand, {rom, "flash", "5", "--yes"}), ExitOk) << err_.str();
    // The second upload goes to another page by the other kind of transfer. Both pages are then
    // read back the same way and must equal the source bytes.
    options_.slow = false;
    ASSERT_EQ(Run(UploadCommand, {rom, "flash", "6", "--yes"}), ExitOk) << err_.str();

    for (const char* page : {"5", "6"}) {
        const std::string out = folder_.File(std::string("back") + page + ".rom").string();
        ASSERT_EQ(Run(DownloadCommand, {"flash", page, out}), ExitOk) << err_.str();
        std::ifstream file(out, std::ios::binary);
        const std::string back((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(back, bytes) << page;
    }
}
