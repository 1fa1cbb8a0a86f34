#pragma once

#include <libusb.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Bulk OUT transfers to one FTDI channel, submitted without waiting for
// them to end, so the command groups of a workflow follow each other on the
// bus with no gap: a write that waited for its own transfer would cost a USB
// frame each (a host controller reports a full-speed transfer's end at the
// end of the frame it ended in; USB 2.0, section 5.8.4) even when it carries
// three bytes. libusb keeps the transfers of one endpoint in order.
//
// Each transfer owns a copy of its bytes. A transfer that fails is
// remembered; the next call that asks (push, error) reports it, and the
// queue takes no more bytes until it is cleared by stop(). Callbacks run
// inside the libusb calls of the caller's thread, under libftdi1's context.
class LibusbOutQueue {
  public:
    LibusbOutQueue(libusb_context* context, libusb_device_handle* handle, unsigned char endpoint,
                   unsigned timeoutMs);
    ~LibusbOutQueue();
    LibusbOutQueue(const LibusbOutQueue&) = delete;
    LibusbOutQueue& operator=(const LibusbOutQueue&) = delete;

    // Submits the bytes; waits first, calling whileWaiting every waitSliceMs,
    // while more than kMostPendingBytes would be pending. Returns size, or a
    // LIBUSB_ERROR code (an earlier transfer's failure first).
    int push(const unsigned char* bytes, int size, const std::function<void()>& whileWaiting,
             int waitSliceMs);
    // Waits until every transfer has ended (before a control request, which
    // would overtake them); returns 0 or the first failure's LIBUSB_ERROR.
    int drain(const std::function<void()>& whileWaiting, int waitSliceMs);
    // The first failure not yet reported, without waiting; 0 when none.
    int error() const { return error_; }
    // Cancels what is pending, waits for the callbacks, forgets the failure.
    void stop();

    // More than this pending and push waits: 16 full write chunks, enough to
    // keep the chip's receive buffer fed for any command group we send.
    static constexpr int kMostPendingBytes = 16 * 4096;

  private:
    struct Pending {
        libusb_transfer* transfer = nullptr;
        std::vector<unsigned char> bytes;
        bool ended = false;
    };

    static void LIBUSB_CALL Ended(libusb_transfer* transfer);
    // Frees the transfers at the front that have ended.
    void collect();
    void waitOnce(int sliceMs);

    libusb_context* context_;
    libusb_device_handle* handle_;
    unsigned char endpoint_;
    unsigned timeoutMs_;
    std::deque<std::unique_ptr<Pending>> pending_;
    int pendingBytes_ = 0;
    int error_ = 0;
};
