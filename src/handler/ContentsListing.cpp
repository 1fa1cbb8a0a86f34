#include "handler/ContentsListing.h"

#include <algorithm>
#include <array>

#include "device/DeviceProtocol.h"
#include "handler/ContentsName.h"
#include "handler/DeviceBusy.h"
#include "model/HpCharTables.h"
#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace {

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

}  // namespace

ContentsListing::ContentsListing(DeviceProtocol& protocol, UiPort& ui, DeviceBusy& busy,
                                 ContentsList& list)
    : protocol_(protocol), ui_(ui), busy_(busy), list_(list) {}

void ContentsListing::BtnContentsClick() {
    const DeviceBusy::Hold hold = busy_.TryAcquire();
    if (!hold) return;

    ui_.statusText("READING Tarv CONTENTS");
    ui_.processPendingEvents();
    ui_.progress(0, kProgressMaximum);
    protocol_.BeginDeviceAccess();
    list_.Clear();

    int step = 0;
    for (const MemoryPages& scan : kScanOrder) {
        for (int page = 0; page < scan.pages; ++page) {
            protocol_.ReadBlock(scan.memory, RomAddress(page), PageHeadWords);
            std::array<std::uint16_t, PageHeadWords> head;
            std::copy_n(protocol_.BlockBuffer().begin(), PageHeadWords, head.begin());
            ui_.progress(std::min(++step, kProgressMaximum), kProgressMaximum);
            ui_.processPendingEvents();
            std::optional<ContentsRow> row = rowFor(scan.memory, page, head);
            if (row) list_.AddRow(std::move(*row));
        }
    }

    ui_.statusText("DONE");
    ui_.progress(0, 100);
    if (RefreshSrTree) RefreshSrTree();
    ui_.processPendingEvents();
    protocol_.EndDeviceAccess();
}

std::optional<ContentsRow> ContentsListing::rowFor(MemoryType memory, int page, PageHead head) {
    if (IsEmptyHead(head) || IsRandomHead(head)) return std::nullopt;
    const std::uint32_t base = RomAddress(page);

    ContentsRow row;
    row.cells[ContentsRow::Xrom] = Dec3(head[XromWord]);
    row.cells[ContentsRow::Functions] = Dec3(head[FunctionCountWord]);

    protocol_.ReadBlock(memory, base + kRevisionWord, kRevisionWords);
    const auto& words = protocol_.BlockBuffer();
    row.cells[ContentsRow::Revision] = {LcdCharToText(words[3]), LcdCharToText(words[2]),
                                        LcdCharToText(words[1]), LcdCharToText(words[0])};

    row.cells[ContentsRow::Name] =
        readName(memory, base, head[FatStartWord], head[FatStartWord + 1]);
    row.cells[ContentsRow::Location] = RomLocationTag(memory, page);
    return row;
}

std::string ContentsListing::readName(MemoryType memory, std::uint32_t base, std::uint16_t hi,
                                      std::uint16_t lo) {
    const std::uint32_t entry = FirstEntryOffset(hi, lo);
    const auto& words = protocol_.BlockBuffer();
    if (IsUserCodeEntry(hi)) {
        protocol_.ReadBlock(memory, base + entry, kNameWords);
        return ListedUserCodeName(
            std::span<const std::uint16_t, kNameWords>(words.data(), kNameWords));
    }
    if (entry > RomWords - 1) return kNameInOtherPage;
    if (entry == 0) return kNoNameFound;
    // The name lies in the 20 words below the entry; at the bottom of the
    // memory only those from address 0 up exist.
    const std::uint32_t top = base + entry;
    const std::uint32_t count = std::min<std::uint32_t>(top, kNameWords);
    protocol_.ReadBlock(memory, top - count, static_cast<int>(count));
    return ListedMcodeName(std::span<const std::uint16_t>(words.data(), count));
}
