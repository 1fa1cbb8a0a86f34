#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

// The outgoing MPSSE byte stream of one command group. A group starts by
// clearing the buffer; appending never sends. Appending past the capacity
// drops the byte and marks the group as overflowed, so a truncated stream is
// never sent to the device.
class CommandBuffer {
  public:
    static constexpr int kCapacity = 65536;

    bool append(std::uint8_t byte) {
        if (length_ >= kCapacity) {
            overflowed_ = true;
            return false;
        }
        bytes_[static_cast<std::size_t>(length_++)] = byte;
        return true;
    }
    // All of the bytes, or none of them when they do not fit.
    bool append(std::span<const std::uint8_t> bytes) {
        if (bytes.size() > static_cast<std::size_t>(kCapacity - length_)) {
            overflowed_ = true;
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + length_);
        length_ += static_cast<int>(bytes.size());
        return true;
    }
    void clear() {
        length_ = 0;
        overflowed_ = false;
    }

    int length() const { return length_; }
    bool overflowed() const { return overflowed_; }
    const std::uint8_t* data() const { return bytes_.data(); }

  private:
    std::array<std::uint8_t, kCapacity> bytes_{};
    int length_ = 0;
    bool overflowed_ = false;
};
