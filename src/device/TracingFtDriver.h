#pragma once

#include <string>

#include "device/FtDriver.h"
#include "device/TrafficLog.h"

// Passes every call to another driver and, while a log is attached, writes
// the call, its arguments, its status and the bytes written and read to it.
// Owns neither the inner driver nor the log.
class TracingFtDriver final : public FtDriver {
  public:
    explicit TracingFtDriver(FtDriver& inner, TrafficLog* log = nullptr)
        : inner_(inner), log_(log) {}

    // nullptr: calls pass unlogged.
    void setLog(TrafficLog* log) { log_ = log; }
    TrafficLog* log() const { return log_; }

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
    bool WaitForReceive(FtHandle handle, int ms) override {
        return inner_.WaitForReceive(handle, ms);
    }
    void SetWaitHook(std::function<void()> hook) override { inner_.SetWaitHook(std::move(hook)); }

  private:
    // Adds describe()'s line to the log, when there is one.
    template <class Describe>
    FtStatus logged(FtStatus status, Describe describe) {
        if (log_ != nullptr) log_->add(describe());
        return status;
    }

    FtDriver& inner_;
    TrafficLog* log_;
};
