/*
 * Defines the device workloads that the link benchmarks time. Each entry pairs an action on a
 * connected desk with its memory setup, a check of the result and the frame counts behind its two
 * time bounds. A caller wipes the SRAM heads with PrepareFreshDevice, then calls prepare, run and
 * check in that order, skipping an empty prepare or check. SimMemories reaches the simulator
 * directly, so setup and checks cause no link traffic. The counts are stated here, not measured,
 * so a change to what run does must be matched in them.
 */
#include "BenchWorkflows.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "handler/ContentsList.h"
#include "handler/ContentsName.h"
#include "handler/DeviceDesk.h"
#include "mod/DeviceBackup.h"
#include "mod/ModEditor.h"
#include "model/SrSet.h"
#include "port/SilentUi.h"
#include "sim/SimulatedTarvel.h"
#include "sim/UsbTimeModel.h"

// Writes only the first PageHeadWords words and leaves the rest of the page as it was. RowWords
// works out its name reads from the same 0x001 words, so the two must change together.
void BenchMemories::putRomHead(MemoryType memory, int page) {
    for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
        set(memory, RomAddress(page) + i, i < 4 ? 0x001 : 0x000);
    }
}

void SimMemories::set(MemoryType memory, std::uint32_t address, std::uint16_t word) {
    if (memory == MemoryType::Flash) {
        sim_.setFlash(address, word);
    } else {
        sim_.setSram(address, word);
    }
}

// As in set, any memory type other than Flash means SRAM.
std::uint16_t SimMemories::get(MemoryType memory, std::uint32_t address) const {
    return memory == MemoryType::Flash ? sim_.flash(address) : sim_.sram(address);
}

// Leaves FLASH and the SRAM words behind each head untouched, so a workflow that depends on those
// must set them in its own prepare.
void PrepareFreshDevice(BenchMemories& memories) {
    for (int page = 0; page <= MaxSramRom; ++page) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            memories.set(MemoryType::Sram, RomAddress(page) + i, ErasedWord);
        }
    }
}

double WorkflowFrames::boundMs(int divisor) const {
    // One bit lasts 2 * (divisor + 1) master clock ticks: 34 at divisor 16, 2 at divisor 0.
    const double bitSeconds = 2.0 * (divisor + 1) / UsbTimeModel::kMasterClockHz;
    // A FLASH word counts as two write frames, so 4096 programs give 8192 frames, 327680 bits and
    // 212992 bytes. The three costs are then summed, as if none of them overlapped.
    const double frames = reads + writes + 2 * programs;
    const double bytes = reads * 29 + (writes + 2 * programs) * 26;
    return 1000.0 * (frames * 40 * bitSeconds + bytes / UsbTimeModel::kBytesPerSecond +
                     programs * UsbTimeModel::kWordProgramSeconds);
}

double WorkflowFloor::ms(int divisor) const {
    constexpr double kReadBytes = 6 + 12 + 3 + 2;
    constexpr double kWriteBytes = 8 + 12;
    const double frame = 40 * 2.0 * (divisor + 1) / UsbTimeModel::kMasterClockHz;
    // The second frame of a FLASH word overlaps the programming time, so a word costs two frames
    // when programming is the shorter and one frame plus the programming time when it is the
    // longer.
    const double shift = (reads + writes) * frame +
                         flashWords * (frame + std::max(frame, UsbTimeModel::kWordProgramSeconds));
    const double bytes = reads * kReadBytes + (writes + 2 * flashWords) * kWriteBytes;
    // Shifting and USB transfer run side by side, so only the slower one counts. Turnarounds are
    // added outside the max because nothing can overlap a wait for a reply.
    return 1000.0 * (std::max(shift, bytes / UsbTimeModel::kBytesPerSecond) +
                     exchanges * UsbTimeModel::kTurnaroundSeconds);
}

namespace {

constexpr std::uint32_t kPageStart = 0x20000;
constexpr int kPageWords = static_cast<int>(RomWords);
// What the writing workflows put into every word of the page.
constexpr std::uint16_t kWrittenWord = 0x2A5;

bool PageHolds(const BenchMemories& m, MemoryType memory, std::uint16_t word) {
    for (std::uint32_t a = kPageStart; a < kPageStart + RomWords; ++a) {
        if (m.get(memory, a) != word) return false;
    }
    return true;
}

// The revision and name words the listing reads for a ROM head written by
// putRomHead at each of pages 0..count-1.
double RowWords(int count) {
    // Computed once, since putRomHead gives every listed page the same head.
    const std::uint32_t entry = FirstEntryOffset(0x001, 0x001);
    double words = 0;
    for (int page = 0; page < count; ++page) {
        words += 4;
        if (IsUserCodeEntry(0x001)) {
            words += kNameWords;
        } else if (entry != 0 && entry <= RomWords - 1) {
            // The name is taken from the words below the entry, so there can be no more of them
            // than the entry's own address. An entry at address 5 would leave 5 words at most,
            // while on higher pages the limit is kNameWords. A zero entry, or one outside the
            // page, adds no name words.
            words += std::min<std::uint32_t>(RomAddress(page) + entry, kNameWords);
        }
    }
    return words;
}

}  // namespace

std::vector<BenchWorkflow> BenchWorkflows() {
    const int listedRoms = 4;
    const double headWords = static_cast<double>(PageHeadWords);
    const double flashPages = MaxFlashRom + 1;
    const double sramPages = MaxSramRom + 1;
    return {
        {"flash-page-program",
         {.programs = kPageWords},
         {.writes = 5, .flashWords = kPageWords, .exchanges = 1},
         [](BenchMemories& m) {
             // Programming FLASH can only clear bits, so the page has to be erased before
             // kWrittenWord can be stored in it.
             for (std::uint32_t a = kPageStart; a < kPageStart + RomWords; ++a) {
                 m.set(MemoryType::Flash, a, ErasedWord);
             }
         },
         [](DeviceDesk& desk, SilentUi&) {
             // Block by block, as an upload programs a page.
             auto& link = desk.link;
             // Filled once for all blocks, so the loop relies on WriteBlock leaving the words in
             // the buffer as they are.
             link.protocol.BlockBuffer().fill(kWrittenWord);
             const int size = link.protocol.Blocksize();
             for (int done = 0; done < kPageWords; done += size) {
                 // The last block is cut to what is left of the page, so a block size that does
                 // not divide the page cannot write past its end.
                 link.WriteBlock(MemoryType::Flash, kPageStart + static_cast<std::uint32_t>(done),
                                 std::min(size, kPageWords - done));
                 if (link.flash.FlashStatus() != 0) return false;
             }
             return true;
         },
         [](const BenchMemories& m) { return PageHolds(m, MemoryType::Flash, kWrittenWord); }},
        {"contents-listing",
         {.reads = (flashPages + 1 + sramPages) * headWords + RowWords(listedRoms)},
         // The heads, then the words of the rows they show.
         {.reads = (flashPages + 1 + sramPages) * headWords + RowWords(listedRoms), .exchanges = 2},
         [=](BenchMemories& m) {
             // Only these SRAM pages get a head. The others keep the erased heads from
             // PrepareFreshDevice, so the listing must count exactly listedRoms rows.
             for (int page = 0; page < listedRoms; ++page) m.putRomHead(MemoryType::Sram, page);
         },
         [=](DeviceDesk& desk, SilentUi& ui) {
             ContentsList contents;
             return desk.listing.ListContents(ui, contents).done() &&
                    contents.Count() == static_cast<std::size_t>(listedRoms);
         },
         {}},
        {"free-search-flash-255",
         {.reads = flashPages * headWords},
         {.reads = flashPages * headWords, .exchanges = 1},
         [](BenchMemories& m) {
             for (int page = 0; page <= MaxFlashRom; ++page) m.putRomHead(MemoryType::Flash, page);
         },
         [](DeviceDesk& desk, SilentUi& ui) {
             // With a head on each page searched, the search has to read them all. The message is
             // compared too, so a search that stops for another reason does not pass as a full
             // one.
             const FreeRomSearch::Found found = desk.search.SearchFreePage(ui, MemoryType::Flash);
             return !found.page && found.result.text == "No empty page found";
         },
         {}},
        {"free-search-empty",
         {.reads = headWords},
         {.reads = headWords, .exchanges = 1},
         {},
         [](DeviceDesk& desk, SilentUi& ui) {
             // Nothing is prepared here, so this relies on FLASH page 0 of a new device being
             // free. Comparing with 0 is needed because page 0 is a valid result, and an empty
             // page compares unequal to it.
             const FreeRomSearch::Found found = desk.search.SearchFreePage(ui, MemoryType::Flash);
             return found.page == 0;
         },
         {}},
        {"sr-verify",
         {.reads = SrSetSize},
         {.reads = SrSetSize, .exchanges = 1},
         [](BenchMemories& m) {
             // These words must equal the 0x100 values that run verifies against.
             for (int i = 0; i < SrSetSize; ++i) {
                 m.set(MemoryType::Sram, SrSetAddress(0) + static_cast<std::uint32_t>(i), 0x100);
             }
         },
         [](DeviceDesk& desk, SilentUi& ui) {
             TransferWorkflows::SrWords values;
             values.fill(0x100);
             return desk.transfers.VerifySr(ui, values, MemoryType::Sram, SrSetAddress(0)).done();
         },
         {}},
        {"page-read",
         {.reads = kPageWords},
         {.reads = kPageWords, .exchanges = 1},
         [](BenchMemories& m) { m.set(MemoryType::Sram, kPageStart + RomWords - 1, 0x123); },
         [](DeviceDesk& desk, SilentUi&) {
             // Only the last word of the page was set beforehand, so finding 0x123 at the end of
             // the buffer shows that the read got that far.
             desk.link.protocol.ReadBlock(MemoryType::Sram, kPageStart, kPageWords);
             return desk.link.protocol.BlockStatus() == 0 &&
                    desk.link.protocol.BlockBuffer()[kPageWords - 1] == 0x123;
         },
         {}},
        {"sram-page-write",
         {.writes = kPageWords},
         {.writes = kPageWords},
         {},
         [](DeviceDesk& desk, SilentUi&) {
             desk.link.protocol.BlockBuffer().fill(kWrittenWord);
             desk.link.protocol.WriteSramBlock(kPageStart, kPageWords);
             // The write's outcome is not known at this point; check decides it by comparing the
             // whole page in memory.
             return true;
         },
         [](const BenchMemories& m) { return PageHolds(m, MemoryType::Sram, kWrittenWord); }},
        {"full-backup",
         {.reads = (flashPages + sramPages) * kPageWords + 2.0 * 256},
         {.reads = (flashPages + sramPages) * kPageWords + 2.0 * 256, .exchanges = 1},
         [](BenchMemories& m) {
             for (int page = 0; page <= MaxFlashRom; ++page) m.putRomHead(MemoryType::Flash, page);
             for (int page = 0; page <= MaxSramRom; ++page) m.putRomHead(MemoryType::Sram, page);
         },
         [](DeviceDesk& desk, SilentUi& ui) {
             // The process id keeps two benchmarks running at once from sharing a backup file.
             const auto file = std::filesystem::temp_directory_path() /
                               ("tarvel-bench-backup-" + std::to_string(::getpid()) + ".mod");
             ModEditor editor(ui);
             DeviceBackup backup(editor, desk.link, desk.busy, ui);
             BackupOptions options;
             // The read count above covers whole pages throughout both memories, so the backup
             // must not leave pages out as invalid.
             options.onlyValid = false;
             const bool done = backup.BackupDevice(file.string(), options).done();
             // The file is closed before it is removed. Removing the .bak file is harmless when
             // there is none, because remove then just returns false.
             editor.CloseModFile();
             std::filesystem::remove(file);
             std::filesystem::remove(file.string() + ".bak");
             return done;
         },
         {}},
    };
}
