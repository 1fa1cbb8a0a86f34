/*
 * Collects a channel's outgoing bytes in a queue and cuts them into packets, each led by two
 * status bytes, when the host asks for a transfer. push marks how many leading bytes must leave
 * early, and transfer drains the queue through sendPacket, which also restarts the latency timer.
 */
#include "usbchip/UsbChipInPipe.h"

#include <algorithm>
#include <chrono>

UsbChipInPipe::UsbChipInPipe(Clock& clock) : clock_(clock), lastPacket_(clock.now()) {}

void UsbChipInPipe::push(const std::vector<std::uint8_t>& bytes, bool sendImmediate,
                         std::size_t flushedBytes) {
    // Counted from the front of the queue, so it is set before the insert: with 10 bytes held, a
    // push of 5 with flushedBytes 3 gives 13.
    if (sendImmediate) flushed_ = bytes_.size() + std::min(flushedBytes, bytes.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void UsbChipInPipe::purge() {
    bytes_.clear();
    flushed_ = 0;
}

void UsbChipInPipe::sendPacket(std::vector<std::uint8_t>& out, std::size_t payload) {
    out.push_back(kModemStatus);
    out.push_back(kLineStatus);
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(payload);
    out.insert(out.end(), bytes_.begin(), end);
    bytes_.erase(bytes_.begin(), end);
    flushed_ -= std::min(flushed_, payload);
    lastPacket_ = clock_.now();
}

std::vector<std::uint8_t> UsbChipInPipe::transfer(int length) {
    std::vector<std::uint8_t> out;
    // With less than two bytes the unsigned subtraction for fit below would wrap around.
    if (length < kStatusBytes) return out;
    const auto room = [&] { return static_cast<std::size_t>(length) - out.size(); };
    while (room() >= static_cast<std::size_t>(kPacketSize) && bytes_.size() >= kPayload) {
        sendPacket(out, kPayload);
    }
    if (room() >= static_cast<std::size_t>(kPacketSize) || out.empty()) {
        // The last packet is a short one: at once for flushed bytes, else when
        // the latency timer runs out.
        if (flushed_ == 0) {
            const auto due = lastPacket_ + std::chrono::milliseconds(latencyMs_);
            // Rounded up, so that a sleep in whole milliseconds does not end before the timer is
            // due.
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(due - clock_.now()).count();
            if (wait > 0) clock_.sleepMs(static_cast<int>(wait));
        }
        const std::size_t fit = std::min<std::size_t>(room() - kStatusBytes, kPayload);
        sendPacket(out, std::min(flushed_ > 0 ? flushed_ : bytes_.size(), fit));
    }
    return out;
}
