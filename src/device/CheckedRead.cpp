/*
 * Reads runs of words from the device and stops early at a piece without an answer or at a word
 * the caller looks for. ReadWords gives ChunkLoop a step that reads one piece into the protocol's
 * block buffer, checks the block status, and only then copies and examines the words.
 * FindNotErased is the same read without a destination, using FirstNotErased as its look-out.
 */
#include "device/CheckedRead.h"

#include <algorithm>

#include "device/DeviceProtocol.h"

CheckedRead ReadWords(DeviceProtocol& protocol, UiPort& ui, MemoryType memory, std::uint32_t start,
                      int count, std::uint16_t* destination, const PieceLookout& lookout,
                      const ChunkLoop::Progress& progress) {
    CheckedRead read;
    const auto& buffer = protocol.BlockBuffer();
    ChunkLoop loop(protocol, ui);
    read.end = loop.Run(
        start, count,
        [&](const ChunkLoop::Chunk& chunk) {
            // Runs may wrap at the end of the 1M-word address space.
            const std::uint32_t address = chunk.address & AddressMask;
            protocol.ReadBlock(memory, address, chunk.words);
            if (protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
                // ChunkLoop may turn this false into LinkLost or Stopped, so silentAt can be set
                // with those ends as well.
                read.silentAt = address;
                return false;
            }
            // A view of the buffer that the next piece overwrites, so a look-out must not keep it.
            const std::span<const std::uint16_t> piece(buffer.data(),
                                                       static_cast<std::size_t>(chunk.words));
            if (destination != nullptr) std::ranges::copy(piece, destination + chunk.offset);
            if (!lookout) return true;
            const std::optional<int> found = lookout(piece, chunk.offset);
            if (!found) return true;
            // Masked again because the word may lie past the wrap: index 20h in a piece at FFFF0h
            // is address 00010h.
            read.foundAt = (address + static_cast<std::uint32_t>(*found)) & AddressMask;
            return false;
        },
        progress);
    return read;
}

std::optional<int> FirstNotErased(std::span<const std::uint16_t> words) {
    const auto it = std::ranges::find_if(words, [](std::uint16_t w) { return w != ErasedWord; });
    if (it == words.end()) return std::nullopt;
    return static_cast<int>(it - words.begin());
}

CheckedRead FindNotErased(DeviceProtocol& protocol, UiPort& ui, MemoryType memory,
                          std::uint32_t start, int count, const ChunkLoop::Progress& progress) {
    return ReadWords(
        protocol, ui, memory, start, count, nullptr,
        [](std::span<const std::uint16_t> piece, int) { return FirstNotErased(piece); }, progress);
}
