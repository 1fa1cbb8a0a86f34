/*
 * Holds reply bytes with the time each becomes visible. Pushing keeps those times in order, which
 * lets counting and taking stop at the first hidden byte.
 */
#include "sim/SimReplyQueue.h"

#include <algorithm>

void SimReplyQueue::push(const std::vector<std::uint8_t>& bytes, TimePoint from, int chunkBytes,
                         Duration chunkDelay) {
    // Without this, a reply with an earlier start would break the rising order.
    if (!bytes_.empty()) from = std::max(from, bytes_.back().visible);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // With chunks of 4, ten bytes appear as 4, 4 and 2, at from, one delay later and two
        // delays later.
        if (chunkBytes > 0 && i > 0 && i % static_cast<std::size_t>(chunkBytes) == 0) {
            from += chunkDelay;
        }
        bytes_.push_back({from, bytes[i]});
    }
}

std::uint32_t SimReplyQueue::available(TimePoint now) const {
    // Visibility times never decrease along the queue.
    const auto firstHidden = std::find_if(bytes_.begin(), bytes_.end(),
                                          [now](const Entry& e) { return e.visible > now; });
    return static_cast<std::uint32_t>(firstHidden - bytes_.begin());
}

std::uint32_t SimReplyQueue::take(std::uint8_t* buffer, std::uint32_t count, TimePoint now) {
    std::uint32_t taken = 0;
    while (taken < count && !bytes_.empty() && bytes_.front().visible <= now) {
        buffer[taken++] = bytes_.front().byte;
        bytes_.pop_front();
    }
    return taken;
}
