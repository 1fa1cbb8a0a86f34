#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "device/ChunkLoop.h"
#include "model/MemoryMap.h"

class DeviceProtocol;
class UiPort;

// How a checked read of a run of words ended. Addresses are 20-bit word
// addresses.
struct CheckedRead {
    ChunkLoop::End end = ChunkLoop::End::Completed;
    // The first word of the piece that got no answer: nothing of that piece
    // or after it was read (end is Ended).
    std::optional<std::uint32_t> silentAt;
    // The word the look-out stopped at (end is Ended).
    std::optional<std::uint32_t> foundAt;

    bool completed() const { return end == ChunkLoop::End::Completed; }
};

// Looks at one piece that arrived whole: its words and the offset of its
// first word within the run. Returns the index within the piece of the word
// it looks for, which ends the read, or nothing to go on.
using PieceLookout =
    std::function<std::optional<int>(std::span<const std::uint16_t> piece, int offset)>;

// The one checked read: `count` words of `memory` from `start` in pieces of
// the link's block size, each piece checked for an answer before its words
// are used. Words of every piece that arrived whole are copied to
// destination[offset..] when a destination is given (it holds count words),
// then shown to the look-out. Between pieces the loop reports progress,
// lets the windows process events and reads the stop request and the link.
CheckedRead ReadWords(DeviceProtocol& protocol, UiPort& ui, MemoryType memory, std::uint32_t start,
                      int count, std::uint16_t* destination, const PieceLookout& lookout = {},
                      const ChunkLoop::Progress& progress = {});

// The index of the first word of `words` that is not erased ($FFFF).
std::optional<int> FirstNotErased(std::span<const std::uint16_t> words);

// The one erased check over the device: the first word from `start` on that does not read
// erased ($FFFF) lands in foundAt.
CheckedRead FindNotErased(DeviceProtocol& protocol, UiPort& ui, MemoryType memory,
                          std::uint32_t start, int count, const ChunkLoop::Progress& progress = {});
