/*
 * Fetches runs of words in bulk into a map keyed by memory and masked address, and hands them out
 * as if a block read had just filled the protocol's buffer. Prefetch fills the map, Holds checks a
 * run against it, and ReadBlock copies from it or goes to the device. Words stay until the same
 * address is read ahead again.
 */
#include "device/ReadAhead.h"

#include <algorithm>
#include <vector>

#include "model/MemoryMap.h"

bool ReadAhead::Prefetch(MemoryType memory, std::span<const WordRun> runs) {
    if (!Active()) return true;
    int total = 0;
    for (const WordRun& run : runs) total += run.count;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(total));
    const int arrived = protocol_.ReadRuns(memory, runs, words.data());
    // k counts through the reply across runs: with two runs of 16 and 20 words arrived, the second
    // run gets its first 4.
    int k = 0;
    for (const WordRun& run : runs) {
        for (int i = 0; i < run.count && k < arrived; ++i, ++k) {
            words_[{memory, (run.start + static_cast<std::uint32_t>(i)) & AddressMask}] =
                words[static_cast<std::size_t>(k)];
        }
    }
    return arrived == total;
}

int ReadAhead::PrefetchHeads(MemoryType memory, int first, int last) {
    const int pages = std::min(headPages_, last + 1 - first);
    if (pages <= 0 || !Active()) return 0;
    headPages_ = std::min(2 * headPages_, kHeadPagesAhead);
    Prefetch(memory, PageHeadRuns(first, pages));
    return pages;
}

bool ReadAhead::Holds(MemoryType memory, WordRun run) const {
    for (int i = 0; i < run.count; ++i) {
        if (!words_.contains({memory, (run.start + static_cast<std::uint32_t>(i)) & AddressMask})) {
            return false;
        }
    }
    return true;
}

void ReadAhead::ReadBlock(MemoryType memory, WordRun run) {
    if (!Holds(memory, run)) {
        protocol_.ReadBlock(memory, run.start, run.count);
        return;
    }
    // No device read takes place on this path, so a status left by an earlier one is cleared here.
    protocol_.ClearBlockStatus();
    auto& buffer = protocol_.BlockBuffer();
    for (int i = 0; i < run.count; ++i) {
        buffer[static_cast<std::size_t>(i)] =
            words_.at({memory, (run.start + static_cast<std::uint32_t>(i)) & AddressMask});
    }
}

std::vector<WordRun> PageHeadRuns(int first, int count) {
    std::vector<WordRun> runs;
    for (int page = first; page < first + count; ++page) {
        runs.push_back({RomAddress(page), static_cast<int>(PageHeadWords)});
    }
    return runs;
}
