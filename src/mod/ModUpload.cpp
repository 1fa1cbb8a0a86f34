/*
 * Loads the chosen pages one by one from the editor's MOD file, picks a memory and address for
 * each, and writes and verifies it on the device. The target comes from the person's manual
 * address, a search for a free page, or the origin stored in a backup's custom bytes. The searches
 * return only a page number, so a lost link or a silent device is passed on through two members
 * that the upload clears at its start and checks after each search. Problems are collected during
 * the run and turned into one result at the end.
 */
#include "mod/ModUpload.h"

#include <array>
#include <optional>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "mod/BackupRecord.h"
#include "mod/DevicePageIo.h"
#include "mod/ModPage.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/NoAnswer.h"

namespace {

constexpr int kFullProgress = 100;

// Why a record is never uploaded, whatever the option: settings registers go
// back only through a restore, and a page saved empty no longer says where it
// came from (its words are what an erased or wiped page reads as, cut to 10
// bits). Empty when the record may be uploaded.
std::string NeverUploaded(const ModCustomHeader& custom) {
    // The record is read from the custom bytes alone, so the check needs no device access.
    const std::optional<BackupRecord> record = BackupRecord::From(custom);
    if (record && record->isSrPage()) return "settings registers are put back by a restore";
    if (record && record->savedEmpty()) return "it was saved as an empty page";
    return {};
}

int LastRom(MemoryType memory) {
    return memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom;
}

}  // namespace

int ModUpload::FindFreePage(MemoryType memory, int cursor) {
    // A cursor that is already kNone stays kNone, so a finished search does not begin again at
    // page 0.
    if (cursor < 0) return kNone;
    DevicePageIo io(link_, ui_);
    for (int r = cursor; r <= LastRom(memory); ++r) {
        std::array<std::uint16_t, PageHeadWords> head{};
        const DevicePageIo::Result read = io.ReadHead(memory, r, LastRom(memory), head.data());
        if (read.status == DevicePageIo::Status::LinkLost) {
            linkLost_ = true;
            return kNone;
        }
        // A device that stopped answering ends the search: every later head
        // would wait for its own time-out, and silence says nothing about
        // which pages are free.
        if (!read.ok()) {
            silentAt_ = read.address;
            return kNone;
        }
        // The result is the free page itself, not the one after it. A caller that rejects it must
        // go on from r + 1, as the FLASH search does.
        if (IsFreeHead(memory, head)) return r;
    }
    return kNone;
}

// Searches in two stages: the short head read finds a candidate, then the whole page is checked
// for words that are not erased. If page 12 has a free head but a programmed word further in, the
// search resumes at 13. When FindFreePage ends on a lost link or silence, it has already set the
// member, and the loop ends through its kNone.
int ModUpload::findErasedFlash(int cursor) {
    DevicePageIo io(link_, ui_);
    for (int r = FindFreePage(MemoryType::Flash, cursor); r != kNone;
         r = FindFreePage(MemoryType::Flash, r + 1)) {
        std::optional<std::uint32_t> notErased;
        const DevicePageIo::Result check = io.FindNotErased(MemoryType::Flash, RomAddress(r),
                                                            static_cast<int>(RomWords), notErased);
        if (check.status == DevicePageIo::Status::LinkLost) {
            linkLost_ = true;
            return kNone;
        }
        if (!check.ok()) {
            silentAt_ = check.address;
            return kNone;
        }
        if (!notErased) return r;
    }
    return kNone;
}

WorkResult ModUpload::UploadModPages(const std::vector<int>& pages,
                                     const ModUploadOptions& options) {
    if (pages.empty()) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    DevicePageIo io(link_, ui_);
    // Both members outlive a run, so values from an earlier upload would make this one fail at its
    // first search.
    linkLost_ = false;
    silentAt_.reset();
    ui_.statusText("Programming ...");
    ui_.processPendingEvents();
    // Two steps per page is the upper bound: automatic placement advances once when the target is
    // chosen and again after the write. Three pages give a maximum of 6; manual and backup
    // placement advance once per page.
    const int maximum = 2 * static_cast<int>(pages.size());
    int position = 0;
    ui_.progress(0, maximum);
    auto advance = [&] { ui_.progress(++position, maximum); };
    int flashCursor = 0;
    int sramCursor = 0;
    bool stop = false;
    bool abort = false;
    bool stopped = false;
    // Why a page asked for was not placed (the person was warned); the run
    // then ends as failed.
    std::string notPlaced;
    int written = 0;
    std::vector<std::string> failed;
    std::vector<std::string> skipped;  // records passed over, with the reason

    for (const int page : pages) {
        if (stop || abort) break;
        if (ui_.stopRequested()) {
            stopped = true;
            break;
        }
        // Loading replaces both the page record and the words in the editor; the code below reads
        // them from there until the next turn of the loop.
        if (!editor_.LoadModPage(page)) {
            notPlaced = "MOD file could not be read";
            break;
        }
        const ModCustomHeader& custom = editor_.Page.CustomHeader;
        auto skip = [&](const std::string& why) {
            const std::string what =
                "Page " + Dec3(page) + " (" + editor_.Page.Name + ") not uploaded: " + why;
            ui_.reportLine(what);
            skipped.push_back(what);
        };
        // This comes before any placement, so a record that is passed over uses up no free page
        // and causes no device traffic.
        if (const std::string why = NeverUploaded(custom); !why.empty()) {
            skip(why);
            continue;
        }

        MemoryType memory = MemoryType::Sram;
        std::uint32_t target = 0;
        if (!options.autoPlace) {
            stop = true;  // only this row
            target = options.address;
            memory = options.memory;
            if (memory == MemoryType::Flash) {
                ui_.statusText("FLASH EMPTY CHECK");
                std::optional<std::uint32_t> notErased;
                const DevicePageIo::Result check = io.FindNotErased(
                    MemoryType::Flash, target, static_cast<int>(RomWords), notErased,
                    [&](int done, int pieces) { ui_.progress(done, pieces); });
                // The empty check drew its own pieces on the same bar, so the run's position is
                // put back.
                ui_.progress(position, maximum);
                ui_.statusText("Uploading ROM ...");
                if (check.status == DevicePageIo::Status::LinkLost) {
                    linkLost_ = true;
                    abort = true;
                } else if (!check.ok()) {
                    silentAt_ = check.address;
                    abort = true;
                } else if (notErased) {
                    // Programming cannot return FLASH bits to their erased state, so a page with
                    // leftover words is refused before the write. The warning gives the address of
                    // the first such word.
                    notPlaced = "FLASH is not empty";
                    ui_.warning(notPlaced, "First programmed word at $" + Hex5(*notErased));
                    abort = true;
                }
            }
        } else if (options.option == 0 || options.option == 1) {
            // Option 0 uses the memory chosen on the button bar for all pages; option 1 decides
            // per record, where a Ram value of 0 goes to FLASH and any other value to SRAM.
            const bool flash =
                options.option == 0 ? options.memory == MemoryType::Flash : editor_.Page.Ram == 0;
            memory = flash ? MemoryType::Flash : MemoryType::Sram;
            // Each memory keeps its own cursor across the pages, so a mix of FLASH and SRAM
            // records continues each search where that memory's last one ended.
            int& cursor = flash ? flashCursor : sramCursor;
            cursor = flash ? findErasedFlash(cursor) : FindFreePage(MemoryType::Sram, cursor);
            // Must be tested before kNone: the searches return kNone for a lost link or silence
            // too, and the person would be told that the memory is full.
            if (linkLost_ || silentAt_) {
                abort = true;
            } else if (cursor == kNone) {
                notPlaced = flash ? "No more free FLASH" : "No more free SRAM";
                ui_.warning(notPlaced);
                stop = true;
                abort = true;  // this row is not written
            } else {
                ui_.statusText(std::string(flash ? "Uploading FLASH #" : "Uploading SRAM #") +
                               Dec3(cursor));
                advance();
                ui_.processPendingEvents();
                target = RomAddress(cursor);
            }
        } else if (options.option == 2) {
            // A backup names its origin in the custom bytes: the marker, the kind of page, then
            // the ROM number. A marked SRAM ROM page with 5 in the third byte goes back to SRAM
            // ROM 5.
            if (custom[0] == CustomMarker && custom[1] == FlashRomPage) {
                memory = MemoryType::Flash;
            } else if (custom[0] == CustomMarker && custom[1] == SramRomPage) {
                memory = MemoryType::Sram;
            } else {
                notPlaced = "This is not an Tarvel backup";
                ui_.warning(notPlaced);
                abort = true;
            }
            if (!abort) {
                ui_.statusText("Uploading ROM #" + Dec3(custom[2]));
                target = RomAddress(custom[2]);
            }
        } else {
            notPlaced = "Invalid option";
            ui_.warning(notPlaced);
            abort = true;
        }

        // A target past the memory's last ROM page would reach the settings
        // register area at the top of it (or a mirror of a lower page).
        if (!abort && static_cast<int>(target / RomWords) > LastRom(memory)) {
            skip("ROM #" + Dec3(static_cast<int>(target / RomWords)) + " is not a " +
                 MemoryTypeName(memory) + " ROM page");
            // In a manual upload stop is already set, so the run ends here; with automatic
            // placement the next page gets its turn.
            abort = stop;
            advance();
            continue;
        }
        if (!abort) {
            const DevicePageIo::Result write = io.WriteChecked(
                memory, target, static_cast<int>(RomWords), editor_.ModPageWords.data());
            if (write.status == DevicePageIo::Status::LinkLost) {
                linkLost_ = true;
                abort = true;
            } else if (!write.ok()) {
                const std::string what =
                    "Page " + Dec3(page) + " (" + editor_.Page.Name + ") not written: " +
                    (memory == MemoryType::Flash ? "FLASH programming" : "SRAM write") +
                    " failed at $" + Hex5(write.address);
                ui_.reportLine(what);
                // A page that fails its write does not end the run; only a lost link does at this
                // point. The list makes the final result a failure.
                failed.push_back(what);
            } else {
                ++written;
            }
        }
        // A manual upload sets stop before its write, and the run ends only here, after that page
        // has been handled.
        abort = abort || stop;
        advance();
    }
    ui_.progress(0, kFullProgress);

    // The first matching outcome decides the result, with the connection problems ahead of the
    // others. A run with one failed write that later finds no free SRAM ends as "1 page(s) not
    // written"; the placement warning was already shown.
    if (linkLost_) {
        ui_.statusText("PROGRAMMING FAILED");
        return WorkResult::Failed("Tarvel connection lost");
    }
    if (silentAt_) {
        ui_.statusText("PROGRAMMING FAILED");
        return NoAnswer(link_, ui_, *silentAt_, "Nothing more was uploaded.");
    }
    if (stopped) {
        ui_.reportLine("MOD upload stopped: " + DecStr(written) + " page(s) written");
        ui_.statusText("STOPPED");
        return WorkResult::Stopped("MOD upload stopped");
    }
    if (!failed.empty()) {
        ui_.statusText("PROGRAMMING FAILED");
        return WorkResult::Failed(DecStr(static_cast<int>(failed.size())) + " page(s) not written");
    }
    if (!notPlaced.empty()) {
        ui_.statusText("PROGRAMMING FAILED");
        return WorkResult::Failed(notPlaced);
    }
    // Reached only when nothing else went wrong. Passing over one page of three still counts as a
    // failure, and the text gives the first reason.
    if (!skipped.empty()) {
        const std::string what = DecStr(static_cast<int>(skipped.size())) + " of " +
                                 DecStr(static_cast<int>(pages.size())) +
                                 " page(s) not uploaded, first: " + skipped.front();
        ui_.statusText("PROGRAMMING INCOMPLETE");
        ui_.warning("Upload incomplete", what);
        return WorkResult::Failed(what);
    }
    ui_.statusText("PROGRAMMING DONE");
    return WorkResult::Done("PROGRAMMING DONE");
}
