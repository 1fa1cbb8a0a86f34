/*
 * Scans the device's pages and turns the heads of those holding ROMs into list rows. For each page
 * ListContents has readAhead fetch a group of heads if this one is not held yet, reads the head,
 * and lets rowFor and readName read the rest. These reads go through read and leave their words in
 * the protocol's block buffer, where the next read replaces them. A read without an answer sets
 * silentAt, which is passed up to ListContents and ends the scan.
 */
#include "handler/ContentsListing.h"

#include <algorithm>
#include <array>

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "device/ReadAhead.h"
#include "handler/ContentsName.h"
#include "model/HpCharTables.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"
#include "work/NoAnswer.h"

namespace {

constexpr const char* kScanEnded = "The listing ended there.";
// 256 + 64 - 1 = 319, while the scan counts 320 steps; the last step is therefore clamped to the
// maximum.
constexpr int kProgressMaximum = ContentsListing::kFlashPages + ContentsListing::kSramPages - 1;
// The revision's four display characters sit at FFBh..FFEh, last one first.
constexpr std::uint32_t kRevisionWord = 0xFFB;
constexpr int kRevisionWords = 4;

struct MemoryPages {
    MemoryType memory;
    int pages;
};
constexpr MemoryPages kScanOrder[] = {
    {MemoryType::Flash, ContentsListing::kFlashPages},
    {MemoryType::Sram, ContentsListing::kSramPages},
};

// Where an MCODE first function's name lies: the 20 words below its entry,
// at the bottom of the memory only those from address 0 up.
WordRun McodeNameRun(std::uint32_t base, std::uint32_t entry) {
    // With base 0x3000 and entry 0x0A5 the top is 0x30A5 and the run is 20 words from 0x3091. With
    // base 0 and entry 5 it is 5 words from 0. On a later page an entry below 20 makes the run
    // begin in the page before.
    const std::uint32_t top = base + entry;
    const std::uint32_t count = std::min<std::uint32_t>(top, kNameWords);
    return {top - count, static_cast<int>(count)};
}

// The words a row reads beyond its page head; none for a head not listed.
std::vector<WordRun> RowRuns(std::uint32_t base, PageHead head) {
    if (IsEmptyHead(head) || IsRandomHead(head)) return {};
    // These runs must match what rowFor and readName read, including the order of their tests, or
    // the words fetched ahead are not the ones the rows ask for.
    std::vector<WordRun> runs{{base + kRevisionWord, kRevisionWords}};
    const std::uint16_t hi = head[FatStartWord];
    const std::uint32_t entry = FirstEntryOffset(hi, head[FatStartWord + 1]);
    if (IsUserCodeEntry(hi)) {
        runs.push_back({base + entry, kNameWords});
    } else if (entry <= RomWords - 1 && entry != 0) {
        runs.push_back(McodeNameRun(base, entry));
    }
    return runs;
}

}  // namespace

ContentsListing::ContentsListing(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

bool ContentsListing::read(MemoryType memory, std::uint32_t start, int count,
                           std::optional<std::uint32_t>& silentAt) {
    // ahead_ is set only while ListContents runs, so this must not be called outside it. Success
    // is judged by the block status afterwards.
    ahead_->ReadBlock(memory, {start, count});
    if (link_.protocol.BlockStatus() == DeviceProtocol::kBlockOk) return true;
    silentAt = start;
    return false;
}

WorkResult ContentsListing::ListContents(UiPort& ui, ContentsList& list) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();

    ui.statusText("READING Tarv CONTENTS");
    ui.processPendingEvents();
    ui.progress(0, kProgressMaximum);
    const DeviceAccess access(link_.protocol);
    list.Clear();
    ReadAhead ahead(link_.protocol);
    ahead_ = &ahead;

    WorkResult result = WorkResult::Done("DONE");
    int step = 0;
    for (const MemoryPages& scan : kScanOrder) {
        for (int page = 0; page < scan.pages && result.done(); ++page) {
            std::optional<std::uint32_t> silentAt;
            std::array<std::uint16_t, PageHeadWords> head;
            std::optional<ContentsRow> row;
            // One group of heads serves several pages: after a fetch of four heads at page 3,
            // pages 4 to 6 find theirs held and skip this.
            if (!ahead.Holds(scan.memory, {RomAddress(page), static_cast<int>(PageHeadWords)})) {
                readAhead(ahead, scan.memory, page, scan.pages - 1);
            }
            bool unknown = false;
            if (read(scan.memory, RomAddress(page), PageHeadWords, silentAt)) {
                // The head is copied because rowFor's further reads overwrite the block buffer,
                // and the head is still needed after them.
                std::copy_n(link_.protocol.BlockBuffer().begin(), PageHeadWords, head.begin());
                row = rowFor(scan.memory, page, head, silentAt);
                // A head that looks random can still count as free in this memory; such a page is
                // not noted as unknown.
                unknown = IsRandomHead(head) && !IsFreeHead(scan.memory, head);
            }
            ui.progress(std::min(++step, kProgressMaximum), kProgressMaximum);
            ui.processPendingEvents();
            // Tested before the row is added, so the page whose read failed is not listed.
            if (silentAt) {
                result = NoAnswer(link_, ui, *silentAt, kScanEnded);
            } else {
                if (row) list.AddRow(std::move(*row));
                if (unknown) list.AddUnknownPage({scan.memory, page});
                // A stop asked for on the last page, step 320, does not count: the list is
                // complete by then and the result stays done.
                if (ui.stopRequested() && step < kProgressMaximum + 1)
                    result = WorkResult::Stopped();
            }
        }
    }

    // A scan that failed never closes on "DONE".
    ui.statusText(result.done()                                    ? "DONE"
                  : result.outcome == WorkResult::Outcome::Stopped ? "STOPPED"
                                                                   : "LIST INCOMPLETE");
    if (result.outcome == WorkResult::Outcome::Stopped) {
        ui.reportLine("Stopped: the list holds the pages read before the stop");
    }
    ui.progress(0, 100);
    // The read-ahead is a local of this call, so the pointer must not outlive it.
    ahead_ = nullptr;
    ui.processPendingEvents();
    return result;
}

void ContentsListing::readAhead(ReadAhead& ahead, MemoryType memory, int first, int last) {
    // Without an active read-ahead nothing is fetched here, and the scan goes on with a read per
    // block.
    if (!ahead.Active()) return;
    const int pages = ahead.PrefetchHeads(memory, first, last);
    std::vector<WordRun> rows;
    for (int page = first; page < first + pages; ++page) {
        const WordRun head{RomAddress(page), static_cast<int>(PageHeadWords)};
        // Fewer heads may be held than were asked for; the rows' words are then collected only for
        // the pages before the gap.
        if (!ahead.Holds(memory, head)) break;
        ahead.ReadBlock(memory, head);
        const auto& words = link_.protocol.BlockBuffer();
        for (const WordRun& run :
             RowRuns(RomAddress(page), PageHead(words.data(), PageHeadWords))) {
            rows.push_back(run);
        }
    }
    // The runs of the whole group are fetched together, so its revisions and names share an
    // exchange instead of costing two reads per ROM page.
    if (!rows.empty()) ahead.Prefetch(memory, rows);
}

std::optional<ContentsRow> ContentsListing::rowFor(MemoryType memory, int page, PageHead head,
                                                   std::optional<std::uint32_t>& silentAt) {
    // No row has two meanings for the caller: with silentAt empty the page holds no ROM, with
    // silentAt set a read failed.
    if (IsEmptyHead(head) || IsRandomHead(head)) return std::nullopt;
    const std::uint32_t base = RomAddress(page);

    ContentsRow row = ContentsRow::At({memory, page});
    row.cells[ContentsRow::Xrom] = Dec3(head[XromWord]);
    row.cells[ContentsRow::Functions] = Dec3(head[FunctionCountWord]);

    if (!read(memory, base + kRevisionWord, kRevisionWords, silentAt)) return std::nullopt;
    const auto& words = link_.protocol.BlockBuffer();
    row.cells[ContentsRow::Revision] = {LcdCharToText(words[3]), LcdCharToText(words[2]),
                                        LcdCharToText(words[1]), LcdCharToText(words[0])};

    row.cells[ContentsRow::Name] =
        readName(memory, base, head[FatStartWord], head[FatStartWord + 1], silentAt);
    // readName returns an empty text when its read fails; the row is dropped rather than listed
    // without a name.
    if (silentAt) return std::nullopt;
    return row;
}

std::string ContentsListing::readName(MemoryType memory, std::uint32_t base, std::uint16_t hi,
                                      std::uint16_t lo, std::optional<std::uint32_t>& silentAt) {
    const std::uint32_t entry = FirstEntryOffset(hi, lo);
    // Bound before the reads below, so BlockBuffer has to return a reference to the storage those
    // reads fill.
    const auto& words = link_.protocol.BlockBuffer();
    // Tested before the range check, as in RowRuns: a user-code label is read upwards from the
    // entry, even when that lies past this page.
    if (IsUserCodeEntry(hi)) {
        if (!read(memory, base + entry, kNameWords, silentAt)) return {};
        return ListedUserCodeName(
            std::span<const std::uint16_t, kNameWords>(words.data(), kNameWords));
    }
    // With hi 0x012 and lo 0x034 the entry is 0x1234, outside the page, and nothing is read. With
    // 0x00A and 0x0F3 it is 0xAF3, and the name is sought in the 20 words from base + 0xADF.
    if (entry > RomWords - 1) return kNameInOtherPage;
    if (entry == 0) return kNoNameFound;
    const WordRun name = McodeNameRun(base, entry);
    if (!read(memory, name.start, name.count, silentAt)) return {};
    return ListedMcodeName(
        std::span<const std::uint16_t>(words.data(), static_cast<std::size_t>(name.count)));
}
