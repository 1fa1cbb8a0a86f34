#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/FtDriver.h"
#include "ftdi/LibFtdiApi.h"

// The driver for real hardware, on libftdi1.
//
// Listing: every channel of every attached FTDI chip is one device, in the
// library's order, described as LibFtdiChannelList shows it (the FT2232C's
// channel A of a chip named "Tarvel" is "Tarvel A"). ListDevices(count) reads
// the list afresh; ListDevices(index, ...) answers from that reading.
// OpenEx matches the text exactly against a fresh list (description or serial
// number, by flag) and opens the first matching channel.
//
// Receiving: libftdi has no call that reports waiting bytes, so each open
// device keeps its own receive queue. GetQueueStatus takes what the pending
// reads have brought into the queue, without waiting, and reports the
// queue's size; Read takes from the queue and polls once more only when the
// queue holds fewer bytes than asked for; WaitForReceive waits for the next
// bytes. ResetDevice empties the queue with the chip's buffers.
//
// Writing: Write hands the bytes to the library, which sends them without
// waiting for them to reach the chip unless many are still on their way
// (then the wait hook runs every FtDriver::kWaitHookMs); a write that fails
// shows at the next call that reads or writes.
//
// Statuses of failed library calls follow FtStatusFromLibFtdi. An unknown or
// closed handle gives FT_INVALID_HANDLE without reaching the library.
class LibFtdiDriver final : public FtDriver {
  public:
    // On the installed libftdi1.
    LibFtdiDriver();
    // On api, which must outlive the driver.
    explicit LibFtdiDriver(LibFtdiApi& api);
    ~LibFtdiDriver() override;
    LibFtdiDriver(const LibFtdiDriver&) = delete;
    LibFtdiDriver& operator=(const LibFtdiDriver&) = delete;

    FtStatus ListDevices(std::uint32_t& count) override;
    FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) override;
    // Vendor 0403 (the library finds only FTDI's chips), the product of the
    // device descriptor, bus and address, and whether the current user may
    // open the device (tried with a bare open that claims nothing, so a
    // channel another program uses is not disturbed).
    FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) override;
    FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) override;
    FtStatus Close(FtHandle handle) override;
    FtStatus ResetDevice(FtHandle handle) override;
    FtStatus SetBaudRate(FtHandle handle, std::uint32_t baud) override;
    // Sizes are the library's read and write chunk sizes: multiples of 64 from
    // 64 to 65536; 0 keeps the size in use.
    FtStatus SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                              std::uint32_t outSize) override;
    FtStatus SetLatencyTimer(FtHandle handle, std::uint8_t ms) override;
    FtStatus SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) override;
    FtStatus GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) override;
    FtStatus Read(FtHandle handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override;
    // Writes every byte, as many library writes as that takes.
    FtStatus Write(FtHandle handle, const void* buffer, std::uint32_t count,
                   std::uint32_t& bytesWritten) override;
    bool WaitForReceive(FtHandle handle, int ms) override;
    void SetWaitHook(std::function<void()> hook) override { waitHook_ = std::move(hook); }

  private:
    struct ContextDeleter {
        LibFtdiApi* api;
        void operator()(ftdi_context* ftdi) const { api->Free(ftdi); }
    };
    using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

    struct OpenDevice {
        Context ftdi;
        std::deque<std::uint8_t> received;
    };
    struct ListedText {
        std::string description;
        FtStatus descriptionStatus;
        std::string serial;
        FtStatus serialStatus;
    };

    Context NewContext();
    OpenDevice* Find(FtHandle handle);
    FtStatus Refresh();
    // Reads what the chip has sent into the device's queue, waiting up to
    // waitMs when nothing has come.
    FtStatus Poll(OpenDevice& device, int waitMs);

    std::unique_ptr<LibFtdiApi> ownApi_;
    LibFtdiApi& api_;
    std::vector<ListedText> listed_;
    std::map<FtHandle, OpenDevice> open_;
    FtHandle nextHandle_ = 1;
    std::vector<unsigned char> pollBuffer_;
    std::function<void()> waitHook_;
};
