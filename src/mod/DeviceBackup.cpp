/*
 * Saves the device's ROM pages and settings registers to a MOD file, and restores or verifies such
 * a file. BackupDevice collects the pages in memory, FLASH before SRAM, writes them in one go and
 * opens the result in the editor. RestoreOrVerifyBackup works on the file open in the editor and
 * uses each page's custom bytes to find its place in the device. The two chooser methods add the
 * file dialog and the file name panel. Both device methods hold a DeviceSession while they run and
 * end with a WorkResult that matches the status text.
 */
#include "mod/DeviceBackup.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "mod/BackupRecord.h"
#include "mod/DevicePageIo.h"
#include "mod/ModImagePacking.h"
#include "mod/ModPage.h"
#include "mod/ModViews.h"
#include "model/FileIo.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr int kFullProgress = 100;
constexpr int kSrAreaWords = 256;
constexpr std::uint8_t kSrPageCode = 0x8F;

// The text with every run of blanks made one, for a report line quoted in a message.
std::string OneSpaced(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // A blank is kept only after a character that is not a blank, which also drops leading
        // ones. At most one can be left at the end, and it is removed below.
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

const char* MemoryWord(MemoryType memory) {
    return memory == MemoryType::Flash ? "FLASH" : "SRAM";
}

// Is this kind of page one the options include?
bool Included(const BackupOptions& options, std::uint8_t type) {
    // A type other than these four passes the filter, so no option can leave such a page out.
    switch (type) {
        case SramRomPage:
            return options.sramRoms;
        case SramSrPage:
            return options.sramSrs;
        case FlashRomPage:
            return options.flashRoms;
        case FlashSrPage:
            return options.flashSrs;
        default:
            return true;
    }
}

}  // namespace

// Timestamp must begin with the 10-character date, because BackupToChosenFile cuts the proposed
// file name from it.
DeviceBackup::DeviceBackup(ModEditor& editor, DeviceLink& link, DeviceBusy& busy, UiPort& ui)
    : Timestamp([] { return LocalTimeText("%Y-%m-%d/%H:%M:%S"); }),
      editor_(editor),
      link_(link),
      busy_(busy),
      ui_(ui) {}

WorkResult DeviceBackup::BackupDevice(const std::string& name, const BackupOptions& options) {
    const DeviceSession session(busy_, link_.transport, ui_);
    // Refusing comes before CloseModFile, so a call made while the device is not available leaves
    // the open file alone.
    if (!session) return WorkResult::Refused();
    editor_.CloseModFile();
    ModFile header = NewModHeader();
    header.Title = header.Comments =
        "Tarvel Backup, s/n " + link_.connection.SerialNumber + "  " + Timestamp();
    // Category, hardware and marker are what RestoreOrVerifyBackup later demands of a file, so the
    // two places must change together.
    header.Category = BackupCategory;
    header.Hardware = BackupHardware;
    header.CustomHeader[0] = CustomMarker;

    ui_.reportLine("");
    ui_.reportLine(header.Comments);
    ui_.reportLine(kDashes);
    ui_.statusText("BACKUP BUSY");
    const DeviceAccess access(link_.protocol);
    DevicePageIo io(link_, ui_);
    std::vector<ModPage> pages;
    std::uint8_t pageCode = 0x00;  // $8F once a settings register page was saved
    // Each ROM loop runs from 0 to its maximum inclusive, one step more than that maximum. The 2
    // covers this extra step for both memories, so position cannot pass the end.
    const int maximum =
        2 + (options.flashRoms ? MaxFlashRom : 0) + (options.sramRoms ? MaxSramRom : 0);
    int position = 0;
    ui_.progress(0, maximum);

    // How a run that saved no file ends.
    auto noFile = [&](const std::string& line, WorkResult result) {
        // Shared ending of the runs that give up before writing. The bar is cleared, the status
        // text follows the result's outcome, and the result is passed through so that callers can
        // return it directly.
        ui_.reportLine(line);
        ui_.progress(0, kFullProgress);
        ui_.statusText(result.outcome == WorkResult::Outcome::Stopped ? "STOPPED"
                                                                      : "BACKUP FAILED");
        return result;
    };
    // A lost link ends with its own text and no box here. Any other failed read names the block's
    // address, in a box only if the transport has not shown one already.
    auto readFailed = [&](const std::string& line, const DevicePageIo::Result& read) {
        if (read.status == DevicePageIo::Status::LinkLost) {
            return noFile(line + "Tarvel connection lost, no backup file written",
                          WorkResult::Failed("Tarvel connection lost"));
        }
        const std::string text = "no answer for the block at $" + Hex5(read.address);
        if (!link_.transport.ErrorShown()) {
            ui_.error("Backup failed, no backup file written", line + text);
        }
        return noFile(line + "Read FAILED, " + text + ", no backup file written",
                      WorkResult::Failed("Backup failed"));
    };
    auto stopped = [&] {
        return noFile("Backup stopped, no backup file written", WorkResult::Stopped());
    };

    // The order decides more than the layout of the file: pageCode changes once a settings page
    // has been saved, which affects the ROM pages after it.
    for (const MemoryType memory : {MemoryType::Flash, MemoryType::Sram}) {
        const bool flash = memory == MemoryType::Flash;
        if (flash ? options.flashRoms : options.sramRoms) {
            for (int r = 0; r <= (flash ? MaxFlashRom : MaxSramRom); ++r) {
                // Looked at between pages. Nothing has been written to disk yet, so stopping here
                // discards the pages collected so far.
                if (ui_.stopRequested()) return stopped();
                ui_.progress(++position, maximum);
                ui_.processPendingEvents();
                std::string line = std::string("Backup ") + (flash ? "FLASH" : "SRAM ") + " ROM #" +
                                   Dec3(r) + "  ";
                std::array<std::uint16_t, PageHeadWords> head{};
                // The few words of the head are enough to tell whether the page is free, which
                // saves a full read of pages that will be skipped.
                DevicePageIo::Result read =
                    io.ReadHead(memory, r, flash ? MaxFlashRom : MaxSramRom, head.data());
                if (!read.ok()) return readFailed(line, read);
                const bool empty = IsFreeHead(memory, head);
                // With onlyValid off, an empty page is read and saved like the others, but without
                // its ROM number.
                if (empty && options.onlyValid) {
                    ui_.reportLine(line + "Empty, will skip");
                    continue;
                }
                RomImage words{};
                read = io.Read(memory, RomAddress(r), static_cast<int>(RomWords), words.data());
                if (!read.ok()) return readFailed(line, read);
                ModPage page = NewModPage();
                // FLASH ROM pages carry $00. SRAM ROM pages carry $8F if the FLASH settings
                // registers were saved before them, otherwise $00.
                page.Page = pageCode;
                page.Image = PackImage(words);
                page.CustomHeader[0] = CustomMarker;
                page.CustomHeader[1] = flash ? FlashRomPage : SramRomPage;
                // Needs the words as read: the packed image has lost the upper bits that tell
                // FFFFh from $3FF.
                MarkErasedBlocks(words, page.CustomHeader);
                if (empty) {
                    line += "Empty, saving anyway";
                    page.Name = "EMPTY PAGE";
                    page.IdRev = "n/a";
                    page.Fat = 0;
                    // Replaces the ROM number, so savedEmpty() recognizes the page later and a
                    // restore or verify passes over it.
                    page.CustomHeader[2] = EmptyPageRomNumber;
                } else {
                    line += "Saving";
                    // Name and revision are read from the image packed and unpacked again, so they
                    // describe what the file holds and not bits lost in packing.
                    const RomImage saved = UnpackImage(page.Image);
                    page.Name = RomNameText(saved);
                    page.IdRev = RomRevision(saved);
                    page.Fat = 1;
                    page.CustomHeader[2] = static_cast<std::uint8_t>(r);
                }
                ui_.reportLine(line);
                pages.push_back(page);
            }
        }
        if (flash ? options.flashSrs : options.sramSrs) {
            if (ui_.stopRequested()) return stopped();
            const std::string line =
                std::string("Saving ") + MemoryWord(memory) + " Settings Registers";
            // Only the first 256 words are read from the device; the rest of the image stays 0 and
            // is packed with them.
            RomImage words{};
            const DevicePageIo::Result read =
                io.Read(memory, SrAreaAddress, kSrAreaWords, words.data());
            if (!read.ok()) return readFailed(line + "  ", read);
            ui_.reportLine(line);
            ModPage page = NewModPage();
            page.Name = flash ? "FLASH SR" : "SRAM SR";
            page.IdRev = "n/a";
            page.Page = kSrPageCode;
            page.Fat = 0;
            page.Image = PackImage(words);
            page.CustomHeader[0] = CustomMarker;
            page.CustomHeader[1] = flash ? FlashSrPage : SramSrPage;
            // Limited to the 256 words read, which marks at most blocks 0 to 7. The zeros behind
            // them did not come from the device.
            MarkErasedBlocks(std::span(words).first(kSrAreaWords), page.CustomHeader);
            pages.push_back(page);
            pageCode = kSrPageCode;
        }
    }

    const int count = static_cast<int>(pages.size());
    // The page count is kept in two bytes, high one first: 300 pages give 1 and 44. NumPages is a
    // single byte and stops at MaxNumPages, so it cannot hold every count.
    header.CustomHeader[1] = static_cast<std::uint8_t>(count >> 8);
    header.CustomHeader[2] = static_cast<std::uint8_t>(count & 0xFF);
    header.NumPages = static_cast<std::uint8_t>(count > MaxNumPages ? MaxNumPages : count);
    std::string bytes = EncodeModHeader(header);
    for (const ModPage& page : pages) bytes += EncodeModPage(page);
    // The first time the target file is touched. A stop or a failed read has returned before this,
    // so a file of that name then keeps its old content.
    const std::string error = ReplaceFileContent(name, bytes);
    ui_.progress(0, kFullProgress);
    if (!error.empty()) {
        ui_.error(error);
        ui_.statusText("BACKUP FAILED");
        return WorkResult::Failed(error);
    }
    ui_.statusText("BACKUP DONE");
    // Opening the new file lets a verify follow at once. If that fails the result is a failure,
    // although the backup is on disk.
    if (editor_.OpenMODFile(name) < 1) return WorkResult::Failed("Backup written but not opened");
    return WorkResult::Done("BACKUP DONE");
}

WorkResult DeviceBackup::BackupToChosenFile(const BackupOptions& options, bool verifyAfter) {
    // Closing first also makes the IsOpen test further down meaningful: a file open after
    // BackupDevice can then only be the new backup.
    editor_.CloseModFile();
    UiPort::FileDialog dialog;
    dialog.filter = "MOD File|*.mod";
    // A new name, never the file that was open: a backup replaces what it is
    // saved over.
    constexpr std::size_t kDateChars = 10;  // "YYYY-MM-DD" of the timestamp
    dialog.fileName = "backup-" + Timestamp().substr(0, kDateChars) + ".mod";
    dialog.defaultExt = "mod";
    const std::optional<std::string> name = ui_.saveFile(dialog);
    if (!name) {
        FileNamePanel = "Error creating file";
        return WorkResult::Refused();
    }
    WorkResult result = BackupDevice(*name, options);
    // The panel names the file only once it was written.
    if (editor_.IsOpen()) FileNamePanel = std::filesystem::path(*name).filename().string();
    // BackupDevice has returned and with it its session, so the verify can take one of its own.
    // Its result replaces that of the backup, and the same options make it cover the kinds of
    // pages just saved.
    if (result.done() && verifyAfter) result = RestoreOrVerifyBackup(false, options);
    return result;
}

WorkResult DeviceBackup::openAndRun(bool restore, const BackupOptions& options) {
    // Cleared first, so a cancelled dialog leaves the panel empty instead of naming a file that is
    // no longer open.
    FileNamePanel.clear();
    editor_.CloseModFile();
    UiPort::FileDialog dialog;
    dialog.filter = "MOD File|*.mod";
    dialog.defaultExt = "mod";
    const std::optional<std::string> name = ui_.openFile(dialog);
    if (!name) return WorkResult::Refused();
    if (editor_.OpenMODFile(*name) < 1) {
        FileNamePanel = "Error opening file";
        return WorkResult::Refused();
    }
    FileNamePanel = std::filesystem::path(*name).filename().string();
    return RestoreOrVerifyBackup(restore, options);
}

WorkResult DeviceBackup::RestoreOrVerifyBackup(bool restore, const BackupOptions& options) {
    if (!editor_.RequireOpenFile()) return WorkResult::Refused();
    // Only a restore asks, and it does so before the session is taken, so the device is not held
    // while the question waits for an answer.
    if (restore &&
        !ui_.confirmDestructive(
            "Restoring Backup will overwrite Tarv Contents",
            "Backup file " + std::filesystem::path(editor_.ModFileName).filename().string())) {
        return WorkResult::Refused();
    }
    const DeviceSession session(busy_, link_.transport, ui_);
    if (!session) return WorkResult::Refused();
    const ModFile& header = editor_.Header;
    // All three marks must match; an ordinary MOD file is turned away here, before a page of it is
    // used.
    if (header.Category != BackupCategory || header.Hardware != BackupHardware ||
        header.CustomHeader[0] != CustomMarker) {
        ui_.warning("Not a valid backup file");
        return WorkResult::Refused("Not a valid backup file");
    }
    ui_.reportLine("");
    ui_.reportLine(header.Comments);
    ui_.reportLine(kDashes);
    const int count = PageCount(header);
    ui_.progress(0, count);
    const char* const run = restore ? "RESTORE" : "VERIFY";
    ui_.statusText(std::string(run) + " BUSY");
    const DeviceAccess access(link_.protocol);
    DevicePageIo io(link_, ui_);
    // Differences found by a verify are kept apart from missed pages: the first means the device
    // was read and did not match, the second that the page was not handled.
    bool verifyErrors = false;
    // Pages the run should have handled but could not; the first one's line.
    int missed = 0;
    std::string firstMissed;
    bool deviceFailed = false;

    for (int i = 1; i <= count; ++i) {
        if (ui_.stopRequested()) {
            ui_.reportLine(std::string(restore ? "Restore" : "Verify") + " stopped after page " +
                           DecStr(i - 1) + " of " + DecStr(count));
            ui_.progress(0, kFullProgress);
            ui_.statusText("STOPPED");
            return WorkResult::Stopped();
        }
        // Pages count from 1. Loading fills the editor's Page and ModPageWords, which the rest of
        // the loop reads, so custom below refers to this page only until the next load.
        if (!editor_.LoadModPage(i)) {
            ui_.progress(0, kFullProgress);
            ui_.statusText(std::string(run) + " FAILED");
            return WorkResult::Failed("Backup file could not be read");
        }
        ui_.progress(i, count);
        ui_.processPendingEvents();
        const ModCustomHeader& custom = editor_.Page.CustomHeader;
        // Built without testing the marker, so that the report line can name a page even when From
        // rejects it below.
        const BackupRecord record{custom[1], custom[2]};
        const MemoryType memory = record.memory();
        std::string line = std::string(MemoryWord(memory)) + " ";
        line += record.isSrPage() ? std::string("Settings Register  ")
                                  : " ROM #" + Dec3(record.romNumber) + "  ";
        // skip means the page is not processed, miss that this counts against the run. Pages left
        // out by the options or saved empty are skipped without a miss, so the run can still end
        // as done.
        bool skip = true;
        bool miss = false;
        if (!BackupRecord::From(custom)) {
            line += " Skip page, Custom Header[0] <> $A5";
            miss = true;
        } else if (!Included(options, record.type)) {
            line += "Skip due to user settings";
        } else if (record.savedEmpty()) {
            line += restore ? "Skip page, restore empty FLASH or SRAM manually"
                            : "Skip page, cannot verify empty FLASH or SRAM";
        } else {
            skip = false;
        }
        const bool romPage = record.isRomPage();
        const std::uint32_t address = romPage ? RomAddress(record.romNumber) : SrAreaAddress;
        const int words = romPage ? static_cast<int>(RomWords) : kSrAreaWords;
        // Tested after the page even when no device call was made; a skipped page leaves it as
        // constructed.
        DevicePageIo::Result result;
        // FLASH cells must be erased before they can be programmed, and this run does not erase.
        // The whole range is checked before the first write, so a page in use is passed over
        // instead of being partly overwritten.
        if (!skip && restore && memory == MemoryType::Flash) {
            std::optional<std::uint32_t> notErased;
            result = io.FindNotErased(memory, address, words, notErased);
            // A lost link sets only skip, without a miss or text of its own; the LinkLost test
            // after the page ends the run.
            if (!result.ok()) {
                skip = true;
                if (result.status == DevicePageIo::Status::Failed) {
                    line += "Skip page, FLASH could not be read @ $" + Hex5(result.address);
                    miss = true;
                }
            } else if (notErased) {
                skip = true;
                miss = true;
                line += (romPage ? "Skip page" : "Skip SR") +
                        std::string(", FLASH not erased @ $") + Hex5(*notErased);
            }
        }
        if (!skip) {
            // Works on a copy, so the words held by the editor stay as the file gave them.
            RomImage image = editor_.ModPageWords;
            // Puts FFFFh back for blocks the map marks as erased. A settings page uses only the
            // first 256 words, and the rest of the image is neither changed nor written.
            ApplyErasedBlocks(custom, std::span(image).first(static_cast<std::size_t>(words)));
            if (restore) {
                result = io.WriteChecked(memory, address, words, image.data());
                if (result.ok()) {
                    line += "  Restored";
                } else if (result.status == DevicePageIo::Status::Failed) {
                    line += "  Restore FAILED @ $" + Hex5(result.address);
                    miss = true;
                }
            } else {
                RomImage read{};
                result = io.Read(memory, address, words, read.data());
                if (result.ok()) {
                    // The address in the line is the word's offset within the page, not a device
                    // address as in the other messages: a difference in the 17th word shows as 16
                    // in hex. Only the first difference of a page is reported.
                    const std::optional<int> differs = FirstBackupDifference(
                        custom, std::span(image).first(static_cast<std::size_t>(words)),
                        std::span(read).first(static_cast<std::size_t>(words)));
                    line +=
                        differs ? " Verify Error @ $" + Hex4(*differs) : std::string(" Verify OK");
                    // A mismatch does not end the run; later pages are still verified, and the
                    // failure is announced at the end.
                    verifyErrors = verifyErrors || differs;
                } else if (result.status == DevicePageIo::Status::Failed) {
                    line += " Verify FAILED, no answer @ $" + Hex5(result.address);
                    miss = true;
                }
            }
        }
        if (result.status == DevicePageIo::Status::LinkLost) {
            ui_.reportLine(line + "Tarvel connection lost");
            ui_.progress(0, kFullProgress);
            ui_.statusText(std::string(run) + " FAILED");
            return WorkResult::Failed("Tarvel connection lost");
        }
        // The count goes up with each missed page, but the text is taken only while it was still
        // 0. The line has blanks to align the report, which OneSpaced removes for the message.
        if (miss && missed++ == 0) firstMissed = "page " + DecStr(i) + " (" + OneSpaced(line) + ")";
        // Separates a device that did not answer from a page passed over. FLASH found not erased
        // comes from a successful read, so it leads to "INCOMPLETE", while a failed read or write
        // leads to "FAILED".
        deviceFailed = deviceFailed || (miss && result.status == DevicePageIo::Status::Failed);
        ui_.reportLine(line);
    }
    ui_.progress(0, kFullProgress);
    // Comes before the missed pages: when a run has both, the mismatch is the result and the
    // missed pages appear only in the report lines.
    if (verifyErrors) {
        ui_.statusText("VERIFY ERROR");
        ui_.warning("Verify Errors");
        return WorkResult::Failed("Verify Errors");
    }
    if (missed > 0) {
        // A device that failed is a failure; pages passed over are an
        // incomplete run. Either way not everything the file holds is there.
        const std::string what = DecStr(missed) + " page(s) not " +
                                 (restore ? "restored" : "verified") + ", first " + firstMissed;
        ui_.statusText(std::string(run) + (deviceFailed ? " FAILED" : " INCOMPLETE"));
        // A driver error named the fault already.
        if (!link_.transport.ErrorShown()) {
            ui_.warning(std::string(restore ? "Restore" : "Verify") +
                            (deviceFailed ? " failed" : " incomplete"),
                        what);
        }
        // The result carries the count and the first missed page even when no box was shown.
        return WorkResult::Failed(what);
    }
    ui_.statusText(std::string(run) + " DONE");
    return WorkResult::Done(std::string(run) + " DONE");
}
