/*
 * Reads a bulk-in endpoint through a small set of transfers that resubmit themselves from their
 * completion callback. The callback strips the status bytes and appends the rest to a byte queue,
 * which take() empties. Callbacks run only while libusb handles events, so take() and stop() drive
 * them. The count of transfers in flight tells both whether there is anything left to wait for.
 */
#include "ftdi/LibusbInStream.h"

#include <algorithm>

#include "ftdi/LibusbTransferError.h"

namespace {

constexpr int kStatusBytes = 2;
// Cancelled transfers end within a frame or two; this bounds a stop on a
// stack that never reports them.
constexpr int kStopRounds = 50;
// With 50 rounds this limits a stop to about one second.
constexpr int kStopWaitMs = 20;

}  // namespace

LibusbInStream::LibusbInStream(libusb_context* context, libusb_device_handle* handle,
                               unsigned char endpoint, int packetSize)
    : context_(context), handle_(handle), endpoint_(endpoint), packetSize_(packetSize) {}

LibusbInStream::~LibusbInStream() {
    stop();
    for (libusb_transfer* transfer : transfers_) libusb_free_transfer(transfer);
}

int LibusbInStream::start() {
    // stop() leaves this set, and transfers would then end after one completion instead of going
    // out again.
    stopping_ = false;
    error_ = 0;
    for (int i = 0; i < kTransfers; ++i) {
        // Transfers are kept over a stop and reused by the next start; the destructor frees them.
        if (transfers_[i] == nullptr) transfers_[i] = libusb_alloc_transfer(0);
        if (transfers_[i] == nullptr) return LIBUSB_ERROR_NO_MEM;
        buffers_[i].resize(kTransferBytes);
        // No time-out: the chip answers a pending read at least every
        // latency period, with the status bytes alone when it has nothing.
        libusb_fill_bulk_transfer(transfers_[i], handle_, endpoint_, buffers_[i].data(),
                                  kTransferBytes, Done, this, 0);
        const int result = libusb_submit_transfer(transfers_[i]);
        if (result != 0) {
            // Cancels the transfers already submitted, so a failed start does not leave half of
            // them running.
            stop();
            return result;
        }
        ++pending_;
    }
    return 0;
}

void LibusbInStream::stop() {
    // Set before cancelling, because a transfer may complete before its cancel takes effect and
    // must not be resubmitted.
    stopping_ = true;
    for (libusb_transfer* transfer : transfers_) {
        if (transfer != nullptr) libusb_cancel_transfer(transfer);
    }
    for (int round = 0; pending_ > 0 && round < kStopRounds; ++round) handleEvents(kStopWaitMs);
    // Cleared last, since callbacks run by the loop above may still add bytes.
    data_.clear();
}

void LIBUSB_CALL LibusbInStream::Done(libusb_transfer* transfer) {
    static_cast<LibusbInStream*>(transfer->user_data)->ended(transfer);
}

void LibusbInStream::ended(libusb_transfer* transfer) {
    if (transfer->status == LIBUSB_TRANSFER_COMPLETED) {
        // Every packet starts with the two status bytes.
        for (int at = 0; at < transfer->actual_length; at += packetSize_) {
            // With 64-byte packets and 130 bytes received, packets start at 0, 64 and 128 and give
            // 62, 62 and 0 data bytes.
            const int end = std::min(at + packetSize_, transfer->actual_length);
            if (end - at > kStatusBytes) {
                data_.insert(data_.end(), transfer->buffer + at + kStatusBytes,
                             transfer->buffer + end);
            }
        }
        if (!stopping_) {
            const int result = libusb_submit_transfer(transfer);
            // Back in flight, so pending_ is not lowered.
            if (result == 0) return;
            error_ = result;
        }
    } else if (transfer->status != LIBUSB_TRANSFER_CANCELLED) {
        error_ = LibusbTransferError(transfer->status);
    }
    --pending_;
}

void LibusbInStream::handleEvents(int waitMs) {
    timeval wait{0, waitMs * 1000};
    libusb_handle_events_timeout_completed(context_, &wait, nullptr);
}

int LibusbInStream::take(unsigned char* buffer, int size, int waitMs) {
    handleEvents(0);
    // Waits only if a transfer can still bring something. It is one round of events, so the call
    // may return 0 before waitMs has passed.
    if (data_.empty() && error_ == 0 && pending_ > 0) handleEvents(waitMs);
    // Bytes that arrived before a failure are handed out first; the error shows once they are
    // gone.
    if (data_.empty() && error_ != 0) return error_;
    const int count = std::min(size, static_cast<int>(data_.size()));
    std::copy_n(data_.begin(), count, buffer);
    data_.erase(data_.begin(), data_.begin() + count);
    return count;
}
