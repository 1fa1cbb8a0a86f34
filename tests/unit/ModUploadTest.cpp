/*
 * Runs ModUpload against a simulated device and checks where records land in FLASH and SRAM, what
 * the user is told and how the run ends. Each test first prepares device memory or faults, loads a
 * freshly written MOD file into the editor, then uploads records by their number in that file,
 * counted from 1. Preparation has to come before the upload because the search for free pages
 * reads the device. Results are read back from device memory, while messages and progress come
 * from the recorded events of the scripted user interface.
 */
#include <gtest/gtest.h>

#include "ModDeviceTestBench.h"
#include "mod/ModUpload.h"

namespace {

using Kind = ScriptedUi::Event::Kind;

// A record holding `image`, with the RAM flag and custom bytes 0 to 2 given.
ModPage Record(const RomImage& image, int ram = 0, std::array<int, 3> custom = {0, 0, 0}) {
    // The fixed name is what makes the expected report lines read "Page 001 (P)".
    ModPage page = PageOf("P", image);
    page.Ram = static_cast<std::uint8_t>(ram);
    // Under option 2, byte 0 must be the backup mark 0xA5, byte 1 tells the kind and byte 2 the
    // ROM number: {0xA5, 6, 17} goes to FLASH ROM 17 and {0xA5, 5, 9} to SRAM ROM 9. Kinds 9 and
    // 10 are the SRAM and FLASH settings registers, and ROM number 255 is a page saved empty.
    for (std::size_t i = 0; i < 3; ++i) page.CustomHeader[i] = static_cast<std::uint8_t>(custom[i]);
    return page;
}

class UploadTest : public ModDeviceTest {
  protected:
    void open(const std::vector<ModPage>& pages) {
        const std::string name = folder.Write("up.mod", ModBytes(pages)).string();
        // A failed ASSERT here leaves only open(), not the test that called it.
        ASSERT_EQ(editor.OpenMODFile(name), 1);
        // Drops what opening the file recorded, so that later checks on warnings, statuses and
        // progress see the upload alone.
        ui.events.clear();
    }
    WorkResult upload(const std::vector<int>& pages, ModUploadOptions options) {
        return placement.UploadModPages(pages, options);
    }
    std::vector<std::string> uploadStatuses() const {
        std::vector<std::string> found;
        for (const std::string& s : ui.statuses()) {
            // Matches at position 0 only, which keeps the per-page lines and leaves out closing
            // ones such as "PROGRAMMING FAILED".
            if (s.rfind("Uploading", 0) == 0) found.push_back(s);
        }
        return found;
    }

    // Constructed after the base class, so the editor, link and ui handed to it already exist.
    ModUpload placement{editor, desk.link, ui};
};

TEST_F(UploadTest, OptionZeroFillsTheNextFreeFlashPages) {
    // Occupies ROM 0 to 2, which makes ROM 3 the first free page.
    for (int r = 0; r < 3; ++r) putPage(MemoryType::Flash, r, Pattern(r));
    open({Record(Pattern(20)), Record(Pattern(21)), Record(Pattern(22))});
    ModUploadOptions options;
    options.memory = MemoryType::Flash;
    ASSERT_TRUE(upload({1, 2, 3}, options).done());
    EXPECT_EQ(uploadStatuses(),
              (std::vector<std::string>{"Uploading FLASH #003", "Uploading FLASH #004",
                                        "Uploading FLASH #005"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page(MemoryType::Flash, 3 + i), Pattern(20 + i));
    EXPECT_EQ(page(MemoryType::Flash, 0), Pattern(0));
    EXPECT_EQ(ui.progressSteps(), 6);
}

// No memory is set in the options: a Ram flag of 1 sends the record to SRAM and 0 to FLASH. ROM 0
// is taken in both, and each memory is searched on its own, so both records end up in ROM 1.
TEST_F(UploadTest, OptionOneFollowsTheRamFlag) {
    putPage(MemoryType::Sram, 0, Pattern(1));
    putPage(MemoryType::Flash, 0, Pattern(2));
    open({Record(Pattern(30), 1), Record(Pattern(31), 0)});
    ModUploadOptions options;
    options.option = 1;
    ASSERT_TRUE(upload({1, 2}, options).done());
    EXPECT_EQ(page(MemoryType::Sram, 1), Pattern(30));
    EXPECT_EQ(page(MemoryType::Flash, 1), Pattern(31));
    EXPECT_EQ(uploadStatuses(),
              (std::vector<std::string>{"Uploading SRAM #001", "Uploading FLASH #001"}));
}

TEST_F(UploadTest, AFlashPageWithAnErasedHeadButWrittenBodyIsPassedOver) {
    // Only word 100 of ROM 0 is programmed. A search that trusted the first word would take this
    // page for free.
    put(MemoryType::Flash, RomAddress(0) + 100, 0x155);
    open({Record(Pattern(40))});
    ModUploadOptions options;
    options.memory = MemoryType::Flash;
    ASSERT_TRUE(upload({1}, options).done());
    EXPECT_EQ(page(MemoryType::Flash, 1), Pattern(40));
    // The untouched first word shows that the upload did not write to ROM 0 before moving on.
    EXPECT_EQ(word(MemoryType::Flash, RomAddress(0)), ErasedWord);
}

TEST_F(UploadTest, ManualUploadWritesOnlyTheTopRowToTheButtonBarAddress) {
    open({Record(Pattern(50)), Record(Pattern(51)), Record(Pattern(52))});
    ModUploadOptions options;
    options.autoPlace = false;
    options.memory = MemoryType::Sram;
    options.address = RomAddress(5);
    // Record 2 comes first in the list, so its Pattern(51) is the one written to ROM 5, and it
    // becomes the editor's current page. Had the run gone on to the other rows, ROM 6 would no
    // longer be erased.
    ASSERT_TRUE(upload({2, 1, 3}, options).done());
    EXPECT_EQ(page(MemoryType::Sram, 5), Pattern(51));
    EXPECT_EQ(word(MemoryType::Sram, RomAddress(6)), ErasedWord);
    EXPECT_EQ(editor.CurrentPageNumber, 2);
}

TEST_F(UploadTest, ManualUploadRefusesProgrammedFlash) {
    // Word 4000 lies near the end of the 4096-word page, so the emptiness check has to look far
    // beyond the head to find it.
    put(MemoryType::Flash, RomAddress(7) + 4000, 0x001);
    open({Record(Pattern(60))});
    ModUploadOptions options;
    options.autoPlace = false;
    options.memory = MemoryType::Flash;
    options.address = RomAddress(7);
    upload({1}, options);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"FLASH is not empty"});
    EXPECT_EQ(word(MemoryType::Flash, RomAddress(7)), ErasedWord);
}

TEST_F(UploadTest, OptionTwoPutsBackupPagesWhereTheyCameFrom) {
    open({Record(Pattern(70), 0, {0xA5, 6, 17}), Record(Pattern(71), 0, {0xA5, 5, 9})});
    ModUploadOptions options;
    options.option = 2;
    ASSERT_TRUE(upload({1, 2}, options).done());
    EXPECT_EQ(page(MemoryType::Flash, 17), Pattern(70));
    EXPECT_EQ(page(MemoryType::Sram, 9), Pattern(71));
    EXPECT_EQ(uploadStatuses(),
              (std::vector<std::string>{"Uploading ROM #017", "Uploading ROM #009"}));
}

// The missing mark on the first record stops the whole run: the second record is a valid SRAM
// backup page, yet it must not reach ROM 9.
TEST_F(UploadTest, OptionTwoRefusesAPageWithoutBackupMarks) {
    open({Record(Pattern(72), 0, {0x00, 6, 17}), Record(Pattern(73), 0, {0xA5, 5, 9})});
    ModUploadOptions options;
    options.option = 2;
    upload({1, 2}, options);
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"This is not an Tarvel backup"});
    EXPECT_NE(page(MemoryType::Sram, 9), Pattern(73));
}

TEST_F(UploadTest, SettingsRegisterPagesAreSkippedWithoutProgress) {
    open({Record(Pattern(80), 0, {0xA5, 10, 0}), Record(Pattern(81)),
          Record(Pattern(82), 0, {0xA5, 9, 0})});
    for (const int option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        // The file is opened once for all three options, so the events of the previous round have
        // to be cleared here.
        ui.events.clear();
        ModUploadOptions options;
        options.option = option;
        upload({1, 3}, options);
        EXPECT_EQ(ui.progressSteps(), 0);
        EXPECT_TRUE(uploadStatuses().empty());
    }
    // With option 0 the default memory is SRAM, so a register record mistaken for an ordinary page
    // would have landed in ROM 0.
    EXPECT_EQ(word(MemoryType::Sram, RomAddress(0)), ErasedWord);
}

// Records no option ever writes: settings register pages, pages a backup
// saved empty (whose words say nothing and whose place is lost), and targets
// past the memory's last ROM page, where the settings registers live. Each is
// reported, the rest is uploaded, and the run ends incomplete.
TEST_F(UploadTest, RecordsThatAreNeverWrittenAreReportedAndTheRunIsIncomplete) {
    const struct Case {
        const char* what;
        ModPage record;
        int option;
        const char* reason;
    } cases[] = {
        {"FLASH registers", Record(Pattern(60), 0, {0xA5, 10, 0}), 2,
         "settings registers are put back by a restore"},
        {"SRAM registers", Record(Pattern(61), 1, {0xA5, 9, 0}), 1,
         "settings registers are put back by a restore"},
        {"SRAM page saved empty", Record(Pattern(62), 1, {0xA5, 5, 255}), 2,
         "it was saved as an empty page"},
        {"FLASH page saved empty", Record(Pattern(63), 0, {0xA5, 6, 255}), 0,
         "it was saved as an empty page"},
        {"SRAM page past the last", Record(Pattern(64), 1, {0xA5, 5, 200}), 2,
         "ROM #200 is not a SRAM ROM page"},
    };
    // Fills the two register areas with different counts, k in FLASH and k + 1 in SRAM, so that a
    // stray write shows up, even one that copies one area over the other.
    for (std::uint32_t k = 0; k < 256; ++k) {
        put(MemoryType::Flash, SrAreaAddress + k, static_cast<std::uint16_t>(k));
        put(MemoryType::Sram, SrAreaAddress + k, static_cast<std::uint16_t>(k + 1));
    }
    // Taken after the register areas are filled, so that the later comparison is with what the
    // upload found there.
    const std::uint16_t page200 = word(MemoryType::Sram, RomAddress(200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second record is a good one in every case, proving that the run carries on after the
        // refused record.
        open({c.record, Record(Pattern(65), 1, {0xA5, 5, 7})});
        ModUploadOptions options;
        options.option = c.option;
        const WorkResult result = upload({1, 2}, options);
        EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
        const std::string line = std::string("Page 001 (P) not uploaded: ") + c.reason;
        EXPECT_EQ(result.text, "1 of 2 page(s) not uploaded, first: " + line);
        EXPECT_EQ(ui.report(), std::vector<std::string>{line});
        EXPECT_EQ(ui.statuses().back(), "PROGRAMMING INCOMPLETE");
        EXPECT_EQ(ui.warnings(), std::vector<std::string>{"Upload incomplete"});
        for (std::uint32_t k = 0; k < 256; ++k) {
            ASSERT_EQ(word(MemoryType::Flash, SrAreaAddress + k), k);
            ASSERT_EQ(word(MemoryType::Sram, SrAreaAddress + k), k + 1);
        }
        EXPECT_EQ(word(MemoryType::Flash, RomAddress(0)), ErasedWord);
        EXPECT_EQ(word(MemoryType::Sram, RomAddress(200)), page200);
        // Option 2 puts the good record back in its own ROM 7; options 0 and 1 search for a free
        // page and find ROM 0.
        EXPECT_EQ(page(MemoryType::Sram, c.option == 2 ? 7 : 0), Pattern(65));
        // Frees both possible landing pages, otherwise the next case that searches would no longer
        // find ROM 0 free. The register patterns stay in place for all cases.
        erasePage(MemoryType::Sram, 0);
        erasePage(MemoryType::Sram, 7);
    }
}

TEST_F(UploadTest, FullMemoryEndsTheRun) {
    // A single zero word at the head is enough to make a page count as taken. MaxSramRom is itself
    // a valid page, hence the <=.
    for (int r = 0; r <= MaxSramRom; ++r) put(MemoryType::Sram, RomAddress(r), 0);
    open({Record(Pattern(90)), Record(Pattern(91))});
    const WorkResult result = upload({1, 2}, ModUploadOptions{});
    EXPECT_EQ(ui.warnings(), std::vector<std::string>{"No more free SRAM"});
    EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(ui.statuses().back(), "PROGRAMMING FAILED");
}

// Silence is no full memory: the search ends at the first head that did not
// arrive, and the device is named as the cause, once.
TEST_F(UploadTest, ASearchThatGetsNoAnswerEndsThereNamingTheDevice) {
    open({Record(Pattern(90)), Record(Pattern(91))});
    // The limit is relative to the writes made so far, because preparing the device may already
    // have used some.
    sim.faults().failAfterWrites = sim.writeCount() + 1;
    const WorkResult result = upload({1, 2}, ModUploadOptions{});
    EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
    EXPECT_EQ(result.text, "The Tarvel stopped answering at $00000");
    EXPECT_TRUE(ui.errors().empty());
    ASSERT_EQ(ui.warnings(), std::vector<std::string>{"The Tarvel stopped answering at $00000"});
    EXPECT_EQ(ui.last(Kind::Warning)->detail, "Nothing more was uploaded.");
    EXPECT_EQ(ui.statuses().back(), "PROGRAMMING FAILED");
}

TEST_F(UploadTest, APageThatReadsBackWrongIsNamedAndTheRunFails) {
    open({Record(Pattern(40)), Record(Pattern(41))});
    // The record aimed at ROM 0 fails at offset 0x45, which the report gives as $00045. The next
    // record still goes to ROM 1, so one bad page does not end the run.
    sim.faults().badSramCells.insert(RomAddress(0) + 0x45);
    const WorkResult result = upload({1, 2}, ModUploadOptions{});
    EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
    ASSERT_EQ(ui.report().size(), 1u);
    EXPECT_EQ(ui.report()[0], "Page 001 (P) not written: SRAM write failed at $00045");
    EXPECT_EQ(page(MemoryType::Sram, 1), Pattern(41));
    EXPECT_EQ(ui.statuses().back(), "PROGRAMMING FAILED");
}

TEST_F(UploadTest, AFlashProgrammingFailureNamesThePageAndTheRunGoesOn) {
    open({Record(Pattern(100)), Record(Pattern(101), 1)});
    // Only the first record, with Ram flag 0, goes to FLASH and meets this fault; the second goes
    // to SRAM and must still arrive.
    sim.faults().stuckBusy = true;
    ModUploadOptions options;
    options.option = 1;
    const WorkResult result = upload({1, 2}, options);
    EXPECT_EQ(result.outcome, WorkResult::Outcome::Failed);
    ASSERT_EQ(ui.report().size(), 1u);
    // Compares the beginning only, leaving the message free to continue after the address.
    EXPECT_EQ(
        ui.report()[0].rfind("Page 001 (P) not written: FLASH programming failed at $00000", 0),
        0u);
    EXPECT_EQ(page(MemoryType::Sram, 0), Pattern(101));
}

TEST_F(UploadTest, AHeadThatCannotBeReadIsNotFree) {
    sim.faults().failAfterWrites = sim.writeCount() + 1;
    EXPECT_EQ(placement.FindFreePage(MemoryType::Sram, 0), ModUpload::kNone);
    // A value of -1 turns the fault off. The search includes its starting page, so from 3 on
    // erased SRAM it returns 3.
    sim.faults().failAfterWrites = -1;
    EXPECT_EQ(placement.FindFreePage(MemoryType::Sram, 3), 3);
}

}  // namespace
