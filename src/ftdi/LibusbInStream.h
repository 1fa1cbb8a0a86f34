#pragma once

#include <libusb.h>

#include <array>
#include <deque>
#include <vector>

// Keeps IN transfers pending on an FTDI channel's bulk-in endpoint at all
// times, as FTDI's own driver does, and gathers what they bring.
//
// Why: the chip sends IN data only while the host has a transfer pending,
// and its transmit buffer holds 128 bytes (FT2232C data sheet); a command
// stream whose replies outgrow that stalls unless a read is in flight while
// it is written. libftdi1's own read (ftdi_read_data) is synchronous and
// returns only after a transfer brings no data, i.e. after the latency
// timer; its asynchronous read completes only when its whole count has
// arrived. Transfers of our own under libftdi1's libusb context avoid both:
// every synchronous libusb call on that context (libftdi1's writes and
// control requests among them) runs their callbacks, so replies drain while
// commands go out, and what arrived is there at once.
//
// Each completed transfer's packets lose their two modem-status bytes
// (AN232B-04) and the transfer goes out again. A transfer that ends with an
// error (device gone, stall) is not resubmitted; take() then reports it.
// Single-threaded: callbacks run inside libusb calls of the caller's thread.
class LibusbInStream {
  public:
    LibusbInStream(libusb_context* context, libusb_device_handle* handle, unsigned char endpoint,
                   int packetSize);
    ~LibusbInStream();
    LibusbInStream(const LibusbInStream&) = delete;
    LibusbInStream& operator=(const LibusbInStream&) = delete;

    // Submits the transfers: 0 or a LIBUSB_ERROR code.
    int start();
    // Cancels the transfers and waits until their callbacks have run; what
    // arrived is dropped.
    void stop();
    // Moves up to size arrived bytes into buffer, first letting libusb run
    // the callbacks of transfers that ended; when nothing has arrived, waits
    // up to waitMs for it. Returns the count, or a LIBUSB_ERROR code once a
    // transfer failed and nothing is left.
    int take(unsigned char* buffer, int size, int waitMs);

  private:
    static constexpr int kTransfers = 2;
    static constexpr int kTransferBytes = 4096;

    static void LIBUSB_CALL Done(libusb_transfer* transfer);
    void ended(libusb_transfer* transfer);
    void handleEvents(int waitMs);

    libusb_context* context_;
    libusb_device_handle* handle_;
    unsigned char endpoint_;
    int packetSize_;
    std::array<libusb_transfer*, kTransfers> transfers_{};
    std::array<std::vector<unsigned char>, kTransfers> buffers_;
    int pending_ = 0;
    bool stopping_ = false;
    int error_ = 0;
    std::deque<unsigned char> data_;
};
