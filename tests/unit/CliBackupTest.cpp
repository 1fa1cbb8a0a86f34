/*
 * Runs the backup, verify, restore and mod-upload commands in process against a test device and
 * checks exit status, printed text and memory contents. The fixture fills page 0 and the register
 * area of FLASH and SRAM, and the tests change single words or pages from that known state. A
 * typical path saves the device to a MOD file in the test's folder, alters SRAM, then verifies or
 * restores from the file. Device memory carries over from one command to the next within a test,
 * so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ModDeviceTestBench.h"
#include "cli/BackupCommand.h"
#include "cli/CliCommand.h"
#include "cli/ModUploadCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/VerifyBackupCommand.h"
#include "mod/ModFile.h"

namespace {

using Command = int (*)(DeviceDesk&, const std::vector<std::string>&, std::ostream&, std::ostream&);

class CliBackupTest : public ModDeviceTest {
  protected:
    // FLASH and SRAM page 0 get different patterns, so a page restored from the wrong memory would
    // show. Each of the 256 register words holds its own offset, 0 to 255. FLASH page 0 is thus
    // programmed from the start, which the restore and upload tests depend on.
    CliBackupTest() {
        putPage(MemoryType::Flash, 0, Pattern(1));
        putPage(MemoryType::Sram, 0, Pattern(2));
        for (std::uint32_t k = 0; k < 256; ++k) {
            put(MemoryType::Flash, SrAreaAddress + k, static_cast<std::uint16_t>(k));
            put(MemoryType::Sram, SrAreaAddress + k, static_cast<std::uint16_t>(k));
        }
    }
    // Both streams are emptied first, so a check after a call sees the text of that call alone and
    // cannot match words left by an earlier one.
    int run(Command command, std::vector<std::string> args) {
        out.str("");
        err.str("");
        return command(desk, args, out, err);
    }
    std::string file(const char* name) const { return folder.File(name).string(); }

    std::ostringstream out, err;
};

TEST_F(CliBackupTest, UsageAndHelp) {
    // Each row breaks one rule: no file, an unknown option, one file too many, no --option, an
    // option value of 3, no page number, or the SRAM page 64. The usage text must appear on the
    // error stream.
    const std::pair<Command, std::vector<std::string>> usage[] = {
        {BackupCommand, {}},
        {BackupCommand, {"a.mod", "--bogus"}},
        {RestoreCommand, {}},
        {VerifyBackupCommand, {"a.mod", "b.mod"}},
        {ModUploadCommand, {"a.mod", "1"}},
        {ModUploadCommand, {"a.mod", "--option", "3", "1"}},
        {ModUploadCommand, {"a.mod", "--option", "0"}},
        {ModUploadCommand, {"a.mod", "1", "--option", "0", "sram", "64"}},
    };
    for (const auto& [command, args] : usage) {
        EXPECT_EQ(run(command, args), ExitUsage);
        EXPECT_NE(err.str().find("Usage: tarvel"), std::string::npos);
    }
}

TEST_F(CliBackupTest, BackupVerifiesAndRestoreNeedsYes) {
    // Leaving out the SRAM registers gives a file of three records, and the backup reports a
    // verify of what it saved in the same run.
    ASSERT_EQ(run(BackupCommand, {file("b.mod"), "--no-sram-srs"}), ExitOk) << err.str();
    EXPECT_NE(out.str().find("Backup FLASH ROM #000  Saving\n"), std::string::npos);
    EXPECT_NE(out.str().find("FLASH  ROM #000   Verify OK\n"), std::string::npos);
    EXPECT_EQ(DecodeModHeader(folder.Read("b.mod")).NumPages, 3);  // FLASH 0, its SRs, SRAM 0

    EXPECT_EQ(run(VerifyBackupCommand, {file("b.mod")}), ExitOk);
    // One word at offset 5 of SRAM page 0 now differs from the file, so verify has to fail and
    // name $0005, an offset within the page.
    put(MemoryType::Sram, RomAddress(0) + 5, 0x001);
    EXPECT_EQ(run(VerifyBackupCommand, {file("b.mod")}), ExitFailure);
    EXPECT_NE(out.str().find("SRAM  ROM #000   Verify Error @ $0005"), std::string::npos);

    // Without --yes the restore fails and the altered word must still be there, which shows that
    // nothing was written before the refusal.
    EXPECT_EQ(run(RestoreCommand, {file("b.mod")}), ExitFailure);
    EXPECT_EQ(word(MemoryType::Sram, RomAddress(0) + 5), 0x001);
    // FLASH is programmed: its pages are skipped, so the restore is not done,
    // though SRAM is written back.
    EXPECT_EQ(run(RestoreCommand, {file("b.mod"), "--yes"}), ExitFailure) << out.str();
    EXPECT_EQ(page(MemoryType::Sram, 0), Pattern(2));
    EXPECT_NE(out.str().find("Skip page, FLASH not erased @ $00000"), std::string::npos);
    // The two pages counted are the FLASH ROM and the FLASH registers, records 1 and 2 of the
    // file. The count and the first page go to the error stream, the line for each skipped page to
    // the output.
    EXPECT_NE(err.str().find("2 page(s) not restored, first page 1 (FLASH ROM #000"),
              std::string::npos)
        << err.str();
    // Leaving FLASH out, as the window's check boxes can, restores all asked for.
    put(MemoryType::Sram, RomAddress(0) + 5, 0x001);
    // A page left out by an option does not count as not restored: with both FLASH kinds excluded
    // the same file ends in ExitOk, while the output still lists the skipped ROM.
    EXPECT_EQ(run(RestoreCommand, {file("b.mod"), "--yes", "--no-flash-roms", "--no-flash-srs"}),
              ExitOk)
        << out.str() << err.str();
    EXPECT_EQ(page(MemoryType::Sram, 0), Pattern(2));
    EXPECT_NE(out.str().find("FLASH  ROM #000  Skip due to user settings"), std::string::npos);
    EXPECT_EQ(run(VerifyBackupCommand, {file("b.mod"), "--no-sram-roms"}), ExitOk);
    EXPECT_NE(out.str().find("SRAM  ROM #000  Skip due to user settings"), std::string::npos);
}

// Restoring and verifying only read the backup: a file nobody may write, and
// no ".bak" copy beside it afterwards.
TEST_F(CliBackupTest, ReadOnlyBackupRestoresAndVerifies) {
    ASSERT_EQ(run(BackupCommand, {file("ro.mod")}), ExitOk) << err.str();
    // The bytes are kept before the write permission goes, so the last checks can show that the
    // file is unchanged.
    const std::string bytes = folder.Read("ro.mod");
    // This call replaces the whole permission set, so the owner loses write access too. A command
    // that opened the backup for writing would normally fail here.
    std::filesystem::permissions(file("ro.mod"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
    EXPECT_EQ(run(VerifyBackupCommand, {file("ro.mod")}), ExitOk) << err.str();
    // SRAM gets another pattern after the verify, so that finding Pattern(2) again proves the
    // restore wrote the page.
    putPage(MemoryType::Sram, 0, Pattern(9));
    EXPECT_EQ(run(RestoreCommand, {file("ro.mod"), "--yes", "--no-flash-roms", "--no-flash-srs"}),
              ExitOk)
        << err.str();
    EXPECT_EQ(page(MemoryType::Sram, 0), Pattern(2));
    EXPECT_EQ(folder.Read("ro.mod"), bytes);
    EXPECT_FALSE(std::filesystem::exists(file("ro.bak")));
}

// A MOD upload with nothing it may place ends failed, naming why.
TEST_F(CliBackupTest, ModUploadOfRegisterPagesAloneFails) {
    // With no exclusions the backup holds four records, so the page numbers 2 and 4 below pick the
    // two register records.
    ASSERT_EQ(run(BackupCommand, {file("b.mod")}), ExitOk) << err.str();
    // Records: FLASH 0, FLASH registers, SRAM 0, SRAM registers.
    EXPECT_EQ(run(ModUploadCommand, {file("b.mod"), "2", "4", "--option", "2", "--yes"}),
              ExitFailure);
    EXPECT_NE(err.str().find("2 of 2 page(s) not uploaded"), std::string::npos) << err.str();
    for (std::uint32_t k = 0; k < 256; ++k) {
        ASSERT_EQ(word(MemoryType::Sram, SrAreaAddress + k), k);
    }
}

TEST_F(CliBackupTest, ModUploadPlacesPages) {
    // The file's three pages are named PA, PB and PC and numbered 1 to 3, so each placed page can
    // be told from its neighbours.
    const std::string name = folder.Write("u.mod", ModBytes(NumberedPages(3))).string();
    EXPECT_EQ(run(ModUploadCommand, {name, "2", "3", "--option", "0", "flash"}), ExitFailure);
    EXPECT_EQ(word(MemoryType::Flash, RomAddress(1)), ErasedWord);  // answered No
    // FLASH page 0 is taken by the fixture, so file pages 2 and 3 land in the next pages, 1 and 2.
    // The refused call before this one must have left page 1 erased.
    ASSERT_EQ(run(ModUploadCommand, {name, "2", "3", "--option", "0", "flash", "--yes"}), ExitOk)
        << err.str();
    EXPECT_EQ(page(MemoryType::Flash, 1), NamedRom("PB", 2));
    EXPECT_EQ(page(MemoryType::Flash, 2), NamedRom("PC", 3));
    // A number after the memory name sets the page to place at: file page 1 goes to SRAM page 7.
    ASSERT_EQ(run(ModUploadCommand, {name, "1", "--option", "0", "sram", "7", "--yes"}), ExitOk);
    EXPECT_EQ(page(MemoryType::Sram, 7), NamedRom("PA", 1));
    // The file has three pages, so page 9 does not exist. This ends as a failure and not as a
    // usage error.
    EXPECT_EQ(run(ModUploadCommand, {name, "9", "--option", "0", "--yes"}), ExitFailure);
}

}  // namespace
