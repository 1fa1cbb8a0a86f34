/*
 * Queues bulk-out transfers and limits how many bytes are in flight. push() copies the bytes,
 * submits them and appends the record; the callback merely marks a record as ended, and collect()
 * later frees it and notes a failure. Waiting is done in short slices of libusb event handling,
 * with the caller's function run between them.
 */
#include "ftdi/LibusbOutQueue.h"

#include <algorithm>

#include "ftdi/LibusbTransferError.h"

namespace {

// Cancelled transfers end within a frame or two; this bounds a stop on a
// stack that never reports them.
constexpr int kStopRounds = 50;
constexpr int kStopSliceMs = 20;

}  // namespace

LibusbOutQueue::LibusbOutQueue(libusb_context* context, libusb_device_handle* handle,
                               unsigned char endpoint, unsigned timeoutMs)
    : context_(context), handle_(handle), endpoint_(endpoint), timeoutMs_(timeoutMs) {}

LibusbOutQueue::~LibusbOutQueue() {
    stop();
}

// Frees nothing: the record is still in the queue, and collect() reads the transfer's status from
// it.
void LIBUSB_CALL LibusbOutQueue::Ended(libusb_transfer* transfer) {
    auto* pending = static_cast<Pending*>(transfer->user_data);
    pending->ended = true;
}

void LibusbOutQueue::collect() {
    // Stops at the first transfer still running, so records leave in the order they were pushed
    // and the earliest failure is the one kept.
    while (!pending_.empty() && pending_.front()->ended) {
        libusb_transfer* transfer = pending_.front()->transfer;
        if (transfer->status != LIBUSB_TRANSFER_COMPLETED &&
            transfer->status != LIBUSB_TRANSFER_CANCELLED && error_ == 0) {
            error_ = LibusbTransferError(transfer->status);
        }
        pendingBytes_ -= static_cast<int>(pending_.front()->bytes.size());
        libusb_free_transfer(transfer);
        pending_.pop_front();
    }
}

void LibusbOutQueue::waitOnce(int sliceMs) {
    timeval slice{0, sliceMs * 1000};
    libusb_handle_events_timeout_completed(context_, &slice, nullptr);
    collect();
}

int LibusbOutQueue::push(const unsigned char* bytes, int size,
                         const std::function<void()>& whileWaiting, int waitSliceMs) {
    collect();
    // With 61440 bytes pending, 4096 more make exactly 65536 and go at once; one byte more waits.
    // An empty queue takes a push of any size, which would otherwise wait forever.
    while (error_ == 0 && !pending_.empty() && pendingBytes_ + size > kMostPendingBytes) {
        waitOnce(waitSliceMs);
        if (whileWaiting && !pending_.empty()) whileWaiting();
    }
    if (error_ != 0) return error_;
    if (size <= 0) return 0;
    auto pending = std::make_unique<Pending>();
    // The copy lets the caller reuse its buffer as soon as push returns.
    pending->bytes.assign(bytes, bytes + size);
    pending->transfer = libusb_alloc_transfer(0);
    if (pending->transfer == nullptr) return LIBUSB_ERROR_NO_MEM;
    libusb_fill_bulk_transfer(pending->transfer, handle_, endpoint_, pending->bytes.data(), size,
                              Ended, pending.get(), timeoutMs_);
    const int result = libusb_submit_transfer(pending->transfer);
    if (result != 0) {
        // A transfer that was not submitted gets no callback, so it is freed here. This error is
        // returned but not remembered.
        libusb_free_transfer(pending->transfer);
        return result;
    }
    pendingBytes_ += size;
    // Moves only the pointer; the record keeps the address that the transfer's user_data holds.
    pending_.push_back(std::move(pending));
    return size;
}

int LibusbOutQueue::drain(const std::function<void()>& whileWaiting, int waitSliceMs) {
    collect();
    // Goes on after a failure until the queue is empty. The error is kept, so later pushes fail
    // until stop().
    while (!pending_.empty()) {
        waitOnce(waitSliceMs);
        if (whileWaiting && !pending_.empty()) whileWaiting();
    }
    return error_;
}

void LibusbOutQueue::stop() {
    for (const auto& pending : pending_) libusb_cancel_transfer(pending->transfer);
    for (int round = 0; !pending_.empty() && round < kStopRounds; ++round) waitOnce(kStopSliceMs);
    // A transfer libusb never gave back cannot be freed safely: it is left.
    for (auto& pending : pending_) static_cast<void>(pending.release());
    // The pointers are null by now, so clearing does not destroy records libusb may still use.
    pending_.clear();
    pendingBytes_ = 0;
    // Reset after the waiting, because collect() may have noted a failure during it.
    error_ = 0;
}
