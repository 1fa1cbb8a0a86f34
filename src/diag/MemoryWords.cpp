/*
 * Reads or writes a run of words for callers that have no window model of their own. Both entry
 * points open a session and an access bracket, and both read through ReadSteps; the write path
 * sends its blocks first and then uses ReadSteps to fetch the same run for comparison. EndOf turns
 * the way a loop ended into the result for the caller.
 */
#include "diag/MemoryWords.h"

#include <algorithm>

#include "device/CheckedRead.h"
#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "work/DeviceSession.h"

namespace {

// The failure text is used just for Ended, where the callback or the read gave up; the other ends
// have fixed results.
WorkResult EndOf(ChunkLoop::End end, const std::string& failure) {
    switch (end) {
        case ChunkLoop::End::Completed:
            return WorkResult::Done();
        case ChunkLoop::End::Stopped:
            return WorkResult::Stopped();
        case ChunkLoop::End::LinkLost:
            return WorkResult::Failed("Tarvel connection lost");
        case ChunkLoop::End::Ended:
            break;
    }
    return WorkResult::Failed(failure);
}

// Inside a session and an access bracket.
WorkResult ReadSteps(DeviceLink& link, UiPort& ui, MemoryType memory, std::uint32_t start,
                     int count, std::vector<std::uint16_t>& words) {
    // Sized first because ReadWords gets a bare pointer and room for count words. A negative count
    // would turn into a huge size here and make assign throw.
    words.assign(static_cast<std::size_t>(count), 0);
    const CheckedRead read = ReadWords(link.protocol, ui, memory, start, count, words.data());
    // The text is built even after a completed read, when silentAt is empty, hence the fallback to
    // 0.
    return EndOf(read.end, "No answer reading $" + Hex5(read.silentAt.value_or(0)));
}

}  // namespace

WorkResult ReadMemoryWords(DeviceLink& link, DeviceBusy& busy, UiPort& ui, MemoryType memory,
                           std::uint32_t start, int count, std::vector<std::uint16_t>& words) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused("The Tarvel is busy");
    const DeviceAccess access(link.protocol);
    return ReadSteps(link, ui, memory, start, count, words);
}

WorkResult WriteMemoryWords(DeviceLink& link, DeviceBusy& busy, UiPort& ui, MemoryType memory,
                            std::uint32_t start, const std::vector<std::uint16_t>& words) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused("The Tarvel is busy");
    const DeviceAccess access(link.protocol);
    const int count = static_cast<int>(words.size());
    std::uint32_t failedAt = 0;
    ChunkLoop loop(link.protocol, ui);
    const ChunkLoop::End end = loop.Run(start, count, [&](const ChunkLoop::Chunk& chunk) {
        std::copy_n(words.begin() + chunk.offset, chunk.words, link.protocol.BlockBuffer().begin());
        // The mask wraps a run at the top of memory: a block at 100000h goes to 00000h.
        link.WriteBlock(memory, chunk.address & AddressMask, chunk.words);
        if (link.flash.FlashStatus() == FlashOperations::kFlashOk) return true;
        link.flash.ClearFlashStatus();
        // Kept for the message, since the chunk is gone once the loop has returned.
        failedAt = chunk.address & AddressMask;
        return false;
    });
    const WorkResult written = EndOf(end, "FLASH programming timed out at $" + Hex5(failedAt));
    if (!written.done()) return written;
    std::vector<std::uint16_t> back;
    // A stop or time-out in this read becomes the result, although the words have been sent by
    // then.
    const WorkResult read = ReadSteps(link, ui, memory, start, count, back);
    if (!read.done()) return read;
    const auto [differs, ignored] = std::ranges::mismatch(back, words);
    if (differs == back.end()) return WorkResult::Done();
    // The index of the first difference is also its distance from start: with start 00100h, a
    // mismatch at index 5 is reported as $00105.
    const auto at = start + static_cast<std::uint32_t>(differs - back.begin());
    return WorkResult::Failed("$" + Hex5(at) + " reads $" + Hex4(*differs) + " instead of $" +
                              Hex4(words[static_cast<std::size_t>(differs - back.begin())]));
}
