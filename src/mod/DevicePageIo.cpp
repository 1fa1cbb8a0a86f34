/*
 * Moves runs of words between memory and the device and turns each outcome into a status with an
 * address. Read and FindNotErased hand the work to the checked block reads and share resultOf,
 * while Write drives its own chunk loop through the protocol's block buffer. WriteChecked chains
 * Write and Read, and ReadHead tries the read-ahead before it falls back to Read. A lost link
 * outranks a failed piece.
 */
#include "mod/DevicePageIo.h"

#include <algorithm>
#include <vector>

#include "device/CheckedRead.h"
#include "device/ChunkLoop.h"
#include "device/DeviceLink.h"

DevicePageIo::DevicePageIo(DeviceLink& link, UiPort& ui)
    : link_(link), ui_(ui), ahead_(link.protocol) {}

DevicePageIo::Result DevicePageIo::ReadHead(MemoryType memory, int page, int lastPage,
                                            std::uint16_t* head) {
    const WordRun run{RomAddress(page), static_cast<int>(PageHeadWords)};
    // Prefetches only when this head is not held yet, so a rising scan reuses what an earlier call
    // fetched. The second test catches an inactive read-ahead and a prefetch that did not bring
    // this head: both take the plain read.
    if (ahead_.Active() && !ahead_.Holds(memory, run)) {
        ahead_.PrefetchHeads(memory, page, lastPage);
    }
    if (!ahead_.Holds(memory, run)) return Read(memory, run.start, run.count, head);
    ahead_.ReadBlock(memory, run);
    const auto& buffer = link_.protocol.BlockBuffer();
    std::copy(buffer.begin(), buffer.begin() + run.count, head);
    ui_.processPendingEvents();
    Result result;
    // Tested after the copy, so `head` may be filled although the result says LinkLost.
    if (link_.transport.LinkLost()) result = {Status::LinkLost, run.start};
    return result;
}

DevicePageIo::Result DevicePageIo::Read(MemoryType memory, std::uint32_t start, int count,
                                        std::uint16_t* words, const Progress& progress) {
    return resultOf(ReadWords(link_.protocol, ui_, memory, start, count, words, {}, progress),
                    start);
}

DevicePageIo::Result DevicePageIo::Write(MemoryType memory, std::uint32_t start, int count,
                                         const std::uint16_t* words) {
    Result result;
    auto& buffer = link_.protocol.BlockBuffer();
    ChunkLoop loop(link_.protocol, ui_);
    const ChunkLoop::End end = loop.Run(start, count, [&](const ChunkLoop::Chunk& chunk) {
        std::copy(words + chunk.offset, words + chunk.offset + chunk.words, buffer.begin());
        link_.WriteBlock(memory, chunk.address, chunk.words);
        // SRAM has no status to ask for. For FLASH the status is read after each chunk, and the
        // first bad one ends the loop with that chunk's address.
        if (memory != MemoryType::Sram && link_.flash.FlashStatus() != FlashOperations::kFlashOk) {
            link_.flash.ClearFlashStatus();
            result = {Status::Failed, chunk.address};
            return false;
        }
        return !link_.transport.LinkLost();
    });
    // Replaces a Failed set inside the loop, and the address is then the start of the run, not of
    // the chunk.
    if (end == ChunkLoop::End::LinkLost || link_.transport.LinkLost()) {
        result = {Status::LinkLost, start};
    }
    return result;
}

DevicePageIo::Result DevicePageIo::WriteChecked(MemoryType memory, std::uint32_t start, int count,
                                                const std::uint16_t* words) {
    Result result = Write(memory, start, count, words);
    if (!result.ok()) return result;
    std::vector<std::uint16_t> read(static_cast<std::size_t>(count));
    result = Read(memory, start, count, read.data());
    if (!result.ok()) return result;
    const auto differs = std::mismatch(read.begin(), read.end(), words).first;
    if (differs != read.end()) {
        // The index in the run gives the device address: a first difference at index 5 of a run
        // from 1000h names 1005h.
        result = {Status::Failed, start + static_cast<std::uint32_t>(differs - read.begin())};
    }
    return result;
}

DevicePageIo::Result DevicePageIo::FindNotErased(MemoryType memory, std::uint32_t start, int count,
                                                 std::optional<std::uint32_t>& notErased,
                                                 const Progress& progress) {
    const CheckedRead read = ::FindNotErased(link_.protocol, ui_, memory, start, count, progress);
    notErased = read.foundAt;
    return resultOf(read, start);
}

DevicePageIo::Result DevicePageIo::resultOf(const CheckedRead& read, std::uint32_t start) const {
    if (read.end == ChunkLoop::End::LinkLost || link_.transport.LinkLost()) {
        return {Status::LinkLost, start};
    }
    if (read.silentAt) return {Status::Failed, *read.silentAt};
    return {};
}
