/*
 * Wraps a driver behind the same interface, so code that takes an FtDriver can be measured without
 * being changed. Calls go straight through to the inner driver; reads and writes also update one
 * counter held here, which the owner gets at through counter().
 */
#pragma once

#include "device/FtDriver.h"
#include "device/TransferCounter.h"

// Passes every call to another driver and counts the writes and reads that
// moved bytes. Does not own the inner driver.
class CountingFtDriver final : public FtDriver {
  public:
    // Only a reference is kept, so the inner driver must outlive this object.
    explicit CountingFtDriver(FtDriver& inner) : inner_(inner) {}

    // The non-const form lets the caller change the totals as well as read them.
    TransferCounter& counter() { return counter_; }
    const TransferCounter& counter() const { return counter_; }

    FtStatus ListDevices(std::uint32_t& count) override;
    FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) override;
    FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) override;
    FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) override;
    FtStatus Close(FtHandle handle) override;
    FtStatus ResetDevice(FtHandle handle) override;
    FtStatus SetBaudRate(FtHandle handle, std::uint32_t baud) override;
    FtStatus SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                              std::uint32_t outSize) override;
    FtStatus SetLatencyTimer(FtHandle handle, std::uint8_t ms) override;
    FtStatus SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) override;
    FtStatus GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) override;
    FtStatus Read(FtHandle handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override;
    FtStatus Write(FtHandle handle, const void* buffer, std::uint32_t count,
                   std::uint32_t& bytesWritten) override;
    // Waiting moves no bytes through this class, so it leaves the counter alone.
    bool WaitForReceive(FtHandle handle, int ms) override {
        return inner_.WaitForReceive(handle, ms);
    }
    void SetWaitHook(std::function<void()> hook) override { inner_.SetWaitHook(std::move(hook)); }

  private:
    FtDriver& inner_;
    TransferCounter counter_;
};
