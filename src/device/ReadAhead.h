#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "device/DeviceProtocol.h"

// Words read ahead for a scan: with fast transfers a scan names the runs it
// will need (the heads of many pages, then the names of those that hold
// ROMs) and they come in a few exchanges; its reads are then served from
// here. Without fast transfers nothing is read ahead and every read goes to
// the device as before. A run that did not arrive whole is not served: the
// scan reads it itself and meets the silence there.
class ReadAhead {
  public:
    explicit ReadAhead(DeviceProtocol& protocol) : protocol_(protocol) {}

    bool Active() const { return protocol_.FastTransfers(); }
    // Reads the runs ahead (nothing without fast transfers); returns false
    // when not every word arrived.
    bool Prefetch(MemoryType memory, std::span<const WordRun> runs);
    // Reads ahead the heads of pages from `first` on, at most up to `last`:
    // one page the first time, then twice as many each time up to
    // kHeadPagesAhead, so a scan that ends early (a free page near the
    // bottom) pays for little more than it reads. Returns how many pages it
    // asked for; as Prefetch otherwise.
    int PrefetchHeads(MemoryType memory, int first, int last);
    // Whether every word of the run was read ahead.
    bool Holds(MemoryType memory, WordRun run) const;
    // The run into BlockBuffer[0..count-1], as a block read would leave it:
    // from the words read ahead when it Holds them, else by ReadBlock.
    // BlockStatus tells whether it arrived.
    void ReadBlock(MemoryType memory, WordRun run);

  private:
    using Key = std::pair<MemoryType, std::uint32_t>;

    DeviceProtocol& protocol_;
    std::map<Key, std::uint16_t> words_;
    int headPages_ = 1;  // the next PrefetchHeads' pages
};

// Most pages whose heads a scan reads ahead at a time: 1024 words, one full
// reply.
inline constexpr int kHeadPagesAhead = DeviceProtocol::kMaxBlocksize / 16;

// The runs holding the head words of pages first..first+count-1.
std::vector<WordRun> PageHeadRuns(int first, int count);
