#include "sim/UsbTimeModel.h"

#include <algorithm>

void UsbTimeModel::beginWrite() {
    bus_ = std::max(bus_, host_);
    writeStart_ = bus_;
}

double UsbTimeModel::arrivalOf(std::uint64_t streamEnd) {
    if (streamEnd <= arrived_) return bus_;
    // Bytes more than a buffer ahead wait until the command holding the byte
    // a buffer back is done. The byte asked for only moves up, so commands
    // wholly before it are never needed again. A command longer than the
    // buffer is fed while it runs: nothing done before it holds that byte,
    // and nothing waits.
    double gate = 0;
    if (streamEnd > kReceiveBufferBytes) {
        const std::uint64_t needed = streamEnd - kReceiveBufferBytes;
        while (doneCount_ > 0 && done_[doneFirst_].streamEnd < needed) {
            doneFirst_ = (doneFirst_ + 1) % done_.size();
            --doneCount_;
        }
        if (doneCount_ > 0) gate = done_[doneFirst_].at;
    }
    bus_ = std::max(bus_, gate) + static_cast<double>(streamEnd - arrived_) / kBytesPerSecond;
    arrived_ = streamEnd;
    return bus_;
}

double UsbTimeModel::startCommand(std::uint32_t endOffset) {
    commandEnd_ = std::max<std::uint64_t>(stream_ + endOffset, arrived_);
    commandStart_ = std::max(arrivalOf(commandEnd_), mpsse_);
    return commandStart_ - std::max(mpsse_, writeStart_);
}

void UsbTimeModel::sendPacket(std::uint32_t bytes, double ready) {
    bus_ = std::max(bus_, ready) + bytes / kBytesPerSecond;
    replySent_ = std::max(replySent_, bus_);
}

void UsbTimeModel::endCommand(std::uint64_t masterTicks, std::uint32_t replyBytes, bool flush) {
    const double end = commandStart_ + static_cast<double>(masterTicks) / kMasterClockHz;
    mpsse_ = end;
    // A full ring holds only commands the buffer no longer needs.
    if (doneCount_ == done_.size()) {
        doneFirst_ = (doneFirst_ + 1) % done_.size();
        --doneCount_;
    }
    done_[(doneFirst_ + doneCount_++) % done_.size()] = {commandEnd_, end};
    if (replyBytes > 0) {
        lastReplyByte_ = end;
        partial_ += replyBytes;
        for (; partial_ >= kPacketPayloadBytes; partial_ -= kPacketPayloadBytes) {
            sendPacket(kPacketBytes, end);
        }
        if (replySent_ < 0) replySent_ = end;
    }
    if (flush && partial_ > 0) {
        sendPacket(partial_ + kPacketBytes - kPacketPayloadBytes, end);
        partial_ = 0;
    }
}

void UsbTimeModel::endWrite(std::uint32_t bytes, std::uint8_t latencyMs) {
    arrivalOf(stream_ + bytes);
    stream_ += bytes;
    if (partial_ > 0) {
        sendPacket(partial_ + kPacketBytes - kPacketPayloadBytes,
                   lastReplyByte_ + latencyMs / 1000.0);
        partial_ = 0;
    }
    if (replySent_ >= 0) {
        host_ = std::max(bus_, replySent_) + kTurnaroundSeconds;
        replySent_ = -1;
    } else {
        host_ = std::max(host_, bus_);
    }
}

void UsbTimeModel::addPlainWrite(std::uint32_t bytes) {
    beginWrite();
    endWrite(bytes, 0);
}

void UsbTimeModel::addFlashWork(std::uint64_t words, std::uint64_t sectors, std::uint64_t chips) {
    if (words + sectors + chips == 0) return;
    flashIdle_ = std::max(flashIdle_, mpsse_) + words * kWordProgramSeconds +
                 sectors * kSectorEraseSeconds + chips * kChipEraseSeconds;
}

double UsbTimeModel::seconds() const {
    return std::max({host_, mpsse_, flashIdle_});
}
