#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "device/Clock.h"

// The driver's receive queue. Each byte becomes visible at a given time; bytes
// leave in order, so a byte never shows before the ones queued ahead of it.
class SimReplyQueue {
  public:
    using TimePoint = Clock::TimePoint;
    using Duration = TimePoint::duration;

    // Queues bytes visible from `from` on; with chunkBytes > 0 only the first
    // chunkBytes are, and each further chunk chunkDelay after the previous one.
    void push(const std::vector<std::uint8_t>& bytes, TimePoint from, int chunkBytes,
              Duration chunkDelay);
    std::uint32_t available(TimePoint now) const;
    // Moves up to count visible bytes to buffer; returns how many.
    std::uint32_t take(std::uint8_t* buffer, std::uint32_t count, TimePoint now);
    void clear() { bytes_.clear(); }

  private:
    struct Entry {
        TimePoint visible;
        std::uint8_t byte;
    };
    std::deque<Entry> bytes_;
};
