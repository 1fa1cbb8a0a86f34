/*
 * Moves bytes from the host through the receive buffer into the Tarvel's engine, and its replies
 * through the transmit buffer into IN packets. run() repeats ready(), take() and the engine call
 * until the time is used up or the next command must wait; packet() then drains the replies, which
 * may let a waiting command go on. The buffers, the count of released bytes and the time the MPSSE
 * is next free are the state these steps share.
 */
#include "usbchip/UsbChipChannel.h"

#include <algorithm>

#include "sim/MpsseEngine.h"
#include "usbchip/UsbChipTarvel.h"

namespace {

// 12 ticks give 1 microsecond; the cast drops what is finer than the clock's resolution.
Clock::TimePoint::duration ShiftTime(std::uint64_t masterTicks) {
    return std::chrono::duration_cast<Clock::TimePoint::duration>(
        std::chrono::duration<double>(static_cast<double>(masterTicks) / usbchip::kMasterClockHz));
}

}  // namespace

UsbChipChannel::UsbChipChannel(UsbChipTarvel* tarvel) : tarvel_(tarvel) {}

std::size_t UsbChipChannel::receiveRoom() const {
    return usbchip::kReceiveBufferBytes - receive_.size();
}

// Takes the whole span without checking the room, so the caller must stay within receiveRoom(),
// whose unsigned subtraction would wrap on an overfull buffer.
void UsbChipChannel::receive(std::span<const std::uint8_t> bytes) {
    if (!mpsse()) return;  // gone out on the serial lines
    receive_.insert(receive_.end(), bytes.begin(), bytes.end());
}

// Callers may use shape only when the result is not 0, because an early return leaves it unset.
std::size_t UsbChipChannel::ready(MpsseEngine::Shape& shape) const {
    if (receive_.empty() || tarvel_->stalled()) return 0;
    std::uint8_t head[3] = {};
    const std::size_t seen = std::min<std::size_t>(receive_.size(), 3);
    std::copy_n(receive_.begin(), seen, head);
    shape = MpsseEngine::CommandShape({head, seen});
    if (shape.length == 0) return 0;
    // A byte shift's count is in its second and third bytes: until they are
    // in, the MPSSE does not know how much it is asked for.
    if (shape.byteShift && seen < 3) return 0;
    // Other commands run whole or not at all, so both their bytes and their reply space must be
    // there first.
    if (!shape.byteShift) {
        const bool fits = shape.length <= receive_.size() && shape.replyBytes <= transmitRoom();
        return fits ? shape.length : 0;
    }
    // A byte shift runs for the bytes that are in and whose answers fit.
    std::size_t part = shape.count;
    // At least three bytes are in at this point, so the subtraction cannot wrap; with only the
    // header in, part becomes 0 and the shift waits for data.
    if (shape.writes) part = std::min(part, receive_.size() - 3);
    if (shape.replyBytes > 0) part = std::min(part, transmitRoom());
    return part;
}

void UsbChipChannel::take(const MpsseEngine::Shape& shape, std::size_t part) {
    const auto at = [&](std::size_t n) { return receive_.begin() + static_cast<long>(n); };
    if (!shape.byteShift) {
        command_.assign(receive_.begin(), at(part));
        receive_.erase(receive_.begin(), at(part));
        return;
    }
    // The count field holds the number of bytes less one: a part of 128 is written as 7F 00. part
    // must be at least 1, which run() ensures.
    command_ = {receive_[0], static_cast<std::uint8_t>((part - 1) & 0xFF),
                static_cast<std::uint8_t>((part - 1) >> 8)};
    const std::size_t data = shape.writes ? part : 0;
    command_.insert(command_.end(), at(3), at(3 + data));
    if (part == shape.count) {
        receive_.erase(receive_.begin(), at(3 + data));
        return;
    }
    // The rest stays in the buffer as a shorter command of its own.
    const std::size_t rest = shape.count - part - 1;
    receive_[1] = static_cast<std::uint8_t>(rest & 0xFF);
    receive_[2] = static_cast<std::uint8_t>(rest >> 8);
    receive_.erase(at(3), at(3 + data));
}

bool UsbChipChannel::run(Clock::TimePoint from, Clock::TimePoint until) {
    if (!mpsse()) return false;
    bool worked = false;
    // Idle time is not made up for: work starts no earlier than from, or later if the last command
    // is still running.
    mpsseFree_ = std::max(mpsseFree_, from);
    MpsseEngine::Shape shape;
    // A command that starts before until may end after it; mpsseFree_ then lies beyond until and
    // holds back the next run().
    while (mpsseFree_ < until) {
        const std::size_t part = ready(shape);
        if (part == 0) break;
        take(shape, part);
        reply_.clear();
        bool sendImmediate = false;
        const std::uint64_t ticks = tarvel_->run(command_, mpsseFree_, reply_, sendImmediate);
        mpsseFree_ += ShiftTime(ticks);
        transmit_.insert(transmit_.end(), reply_.begin(), reply_.end());
        // Everything held at this moment is released, including replies of earlier commands;
        // replies added later are not.
        if (sendImmediate) released_ = transmit_.size();
        worked = true;
    }
    return worked;
}

std::optional<Clock::TimePoint> UsbChipChannel::nextWork() const {
    MpsseEngine::Shape shape;
    if (!mpsse() || ready(shape) == 0) return std::nullopt;
    // This can lie in the past when the MPSSE was idle before the bytes came in.
    return mpsseFree_;
}

Clock::TimePoint UsbChipChannel::latencyDue() const {
    return lastPacket_ + std::chrono::milliseconds(latencyMs_);
}

std::optional<std::vector<std::uint8_t>> UsbChipChannel::packet(Clock::TimePoint now) {
    std::size_t payload = 0;
    // A full packet goes out whatever was released: 128 bytes held leave as 62, 62 and then 4, the
    // last only once released or when the latency timer is due.
    if (transmit_.size() >= static_cast<std::size_t>(usbchip::kPacketPayload)) {
        payload = usbchip::kPacketPayload;
    } else if (released_ > 0) {
        payload = std::min(released_, transmit_.size());
    } else if (now >= latencyDue()) {
        payload = transmit_.size();
    } else {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out{kModemStatus, kLineStatus};
    out.insert(out.end(), transmit_.begin(), transmit_.begin() + static_cast<long>(payload));
    transmit_.erase(transmit_.begin(), transmit_.begin() + static_cast<long>(payload));
    // A full packet may carry more than the released bytes, so the subtraction is capped to keep
    // the unsigned count from wrapping.
    released_ -= std::min(released_, payload);
    // Full and short packets alike restart the latency period.
    lastPacket_ = now;
    return out;
}

void UsbChipChannel::purgeReceive() {
    receive_.clear();
}

void UsbChipChannel::purgeTransmit() {
    transmit_.clear();
    // The count refers to bytes just dropped; left standing, it would send later replies before
    // their time.
    released_ = 0;
}

void UsbChipChannel::reset() {
    purgeReceive();
    purgeTransmit();
    // This leaves MPSSE mode, so bytes from the host are discarded until setBitMode() selects it
    // again.
    bitMode_ = 0;
    if (tarvel_ != nullptr) tarvel_->resetEngine();
}

void UsbChipChannel::setBitMode(std::uint8_t mode) {
    bitMode_ = mode;
    // The engine is reset even if the mode stays the same, while both buffers keep their bytes.
    if (tarvel_ != nullptr) tarvel_->resetEngine();
}
