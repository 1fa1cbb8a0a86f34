#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/FtStatus.h"

// Opaque handle of an opened device; 0 means "never opened".
using FtHandle = std::uintptr_t;

// Size of the text buffer ListDevices fills: at most 49 characters and a 0 byte
// fit the transport's 50-byte name buffer; the driver may use all 64 bytes.
inline constexpr int kFtListBufferSize = 64;

// One attached device with what the list does not tell.
struct FtDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int bus = -1;      // USB bus number; -1 unknown
    int address = -1;  // device address on that bus; -1 unknown
    // As ListDevices lists them; empty when they cannot be read.
    std::string description;
    std::string serialNumber;
    bool stringsRead = true;
    // Empty when the device can be opened now, else why not ("no permission").
    std::string openProblem;
};

// The USB driver calls the device link makes, one method per driver call and
// with the driver's status values. Backends: the libftdi1 driver for real
// hardware and the simulated device. No method blocks longer than its own
// work: Read is only asked for bytes GetQueueStatus has reported.
class FtDriver {
  public:
    virtual ~FtDriver() = default;

    // ListDevices with FT_LIST_NUMBER_ONLY: number of attached devices.
    virtual FtStatus ListDevices(std::uint32_t& count) = 0;
    // ListDevices with FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER or
    // FT_OPEN_BY_DESCRIPTION: copies the 0-terminated text into buffer
    // (kFtListBufferSize bytes).
    virtual FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) = 0;
    // Every attached device, in the order of ListDevices, with its USB ids,
    // place on the bus and whether it can be opened. A backend that knows no
    // more than its list gives none.
    virtual FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
        devices.clear();
        return FT_OK;
    }
    // OpenEx with FT_OPEN_BY_DESCRIPTION (or FT_OPEN_BY_SERIAL_NUMBER).
    virtual FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) = 0;
    virtual FtStatus Close(FtHandle handle) = 0;
    virtual FtStatus ResetDevice(FtHandle handle) = 0;
    virtual FtStatus SetBaudRate(FtHandle handle, std::uint32_t baud) = 0;
    virtual FtStatus SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                                      std::uint32_t outSize) = 0;
    virtual FtStatus SetLatencyTimer(FtHandle handle, std::uint8_t ms) = 0;
    virtual FtStatus SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) = 0;
    // Bytes waiting in the receive queue.
    virtual FtStatus GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) = 0;
    virtual FtStatus Read(FtHandle handle, void* buffer, std::uint32_t count,
                          std::uint32_t& bytesRead) = 0;
    virtual FtStatus Write(FtHandle handle, const void* buffer, std::uint32_t count,
                           std::uint32_t& bytesWritten) = 0;

    // Waits up to ms for bytes from the device and returns as soon as some
    // arrive, as a program waits on D2XX's event notification. False when
    // the backend cannot wait so: the caller then pauses between polls.
    virtual bool WaitForReceive(FtHandle, int /*ms*/) { return false; }
    // Called at least every kWaitHookMs while a call waits on the device (a
    // Write held up by the device's flow control), so the program can let
    // its windows repaint. Empty: nothing is called.
    virtual void SetWaitHook(std::function<void()> /*hook*/) {}
    static constexpr int kWaitHookMs = 20;
};
