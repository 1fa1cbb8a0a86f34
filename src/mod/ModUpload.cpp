#include "mod/ModUpload.h"

#include <array>
#include <optional>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "mod/DevicePageIo.h"
#include "mod/ModPage.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

constexpr int kFullProgress = 100;
// Custom byte 1 of a backup page: bit 3 marks a settings register page.
constexpr std::uint8_t kSrPageBit = 0x08;

bool IsSrBackupPage(const ModCustomHeader& custom) {
    return custom[0] == CustomMarker && (custom[1] & kSrPageBit) != 0;
}

int LastRom(MemoryType memory) {
    return memory == MemoryType::Sram ? MaxSramRom : MaxFlashRom;
}

}  // namespace

int ModUpload::FindFreePage(MemoryType memory, int cursor) {
    if (cursor < 0) return kNone;
    DevicePageIo io(link_, ui_);
    for (int r = cursor; r <= LastRom(memory); ++r) {
        std::array<std::uint16_t, PageHeadWords> head{};
        const DevicePageIo::Result read = io.ReadHead(memory, r, LastRom(memory), head.data());
        if (read.status == DevicePageIo::Status::LinkLost) {
            linkLost_ = true;
            return kNone;
        }
        if (read.ok() && IsFreeHead(memory, head)) return r;
        if (!read.ok() && unreadable_ == kNone) unreadable_ = r;
    }
    return kNone;
}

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
        if (check.ok() && !notErased) return r;
        if (!check.ok() && unreadable_ == kNone) unreadable_ = r;
    }
    return kNone;
}

WorkResult ModUpload::UploadModPages(const std::vector<int>& pages,
                                     const ModUploadOptions& options) {
    if (pages.empty()) return WorkResult::Refused();
    const DeviceAccess access(link_.protocol);
    DevicePageIo io(link_, ui_);
    linkLost_ = false;
    unreadable_ = kNone;
    ui_.statusText("Programming ...");
    ui_.processPendingEvents();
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

    for (const int page : pages) {
        if (stop || abort) break;
        if (ui_.stopRequested()) {
            stopped = true;
            break;
        }
        if (!editor_.LoadModPage(page)) {
            notPlaced = "MOD file could not be read";
            break;
        }
        const ModCustomHeader& custom = editor_.Page.CustomHeader;
        if (IsSrBackupPage(custom)) continue;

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
                ui_.progress(position, maximum);
                ui_.statusText("Uploading ROM ...");
                if (check.status == DevicePageIo::Status::LinkLost) {
                    linkLost_ = true;
                    abort = true;
                } else if (!check.ok()) {
                    notPlaced = "FLASH empty check failed";
                    ui_.warning(notPlaced, "No answer for the block at $" + Hex5(check.address));
                    abort = true;
                } else if (notErased) {
                    notPlaced = "FLASH is not empty";
                    ui_.warning(notPlaced, "First programmed word at $" + Hex5(*notErased));
                    abort = true;
                }
            }
        } else if (options.option == 0 || options.option == 1) {
            const bool flash =
                options.option == 0 ? options.memory == MemoryType::Flash : editor_.Page.Ram == 0;
            memory = flash ? MemoryType::Flash : MemoryType::Sram;
            int& cursor = flash ? flashCursor : sramCursor;
            cursor = flash ? findErasedFlash(cursor) : FindFreePage(MemoryType::Sram, cursor);
            if (linkLost_) {
                abort = true;
            } else if (cursor == kNone) {
                notPlaced = flash ? "No more free FLASH" : "No more free SRAM";
                // A silent device answers no head: say so rather than "full".
                if (unreadable_ != kNone) {
                    ui_.warning(notPlaced, "ROM #" + Dec3(unreadable_) +
                                               " and maybe others could not be read");
                } else {
                    ui_.warning(notPlaced);
                }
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
                failed.push_back(what);
            } else {
                ++written;
            }
        }
        abort = abort || stop;
        advance();
    }
    ui_.progress(0, kFullProgress);

    if (linkLost_) {
        ui_.statusText("PROGRAMMING FAILED");
        return WorkResult::Failed("Tarvel connection lost");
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
    ui_.statusText("PROGRAMMING DONE");
    return WorkResult::Done("PROGRAMMING DONE");
}
