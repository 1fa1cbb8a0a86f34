/*
 * Forwards driver calls to the wrapped driver and returns its status unchanged, so callers see the
 * same results as without the wrapper. Only Read and Write do more: they zero the caller's count,
 * forward the call, then add to the shared counter if bytes moved.
 */
#include "device/CountingFtDriver.h"

FtStatus CountingFtDriver::ListDevices(std::uint32_t& count) {
    return inner_.ListDevices(count);
}

FtStatus CountingFtDriver::ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) {
    return inner_.ListDevices(index, buffer, flags);
}

FtStatus CountingFtDriver::GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
    return inner_.GetDeviceInfoList(devices);
}

FtStatus CountingFtDriver::OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) {
    return inner_.OpenEx(arg, flags, handle);
}

FtStatus CountingFtDriver::Close(FtHandle handle) {
    return inner_.Close(handle);
}

FtStatus CountingFtDriver::ResetDevice(FtHandle handle) {
    return inner_.ResetDevice(handle);
}

FtStatus CountingFtDriver::SetBaudRate(FtHandle handle, std::uint32_t baud) {
    return inner_.SetBaudRate(handle, baud);
}

FtStatus CountingFtDriver::SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                                            std::uint32_t outSize) {
    return inner_.SetUSBParameters(handle, inSize, outSize);
}

FtStatus CountingFtDriver::SetLatencyTimer(FtHandle handle, std::uint8_t ms) {
    return inner_.SetLatencyTimer(handle, ms);
}

FtStatus CountingFtDriver::SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) {
    return inner_.SetBitMode(handle, mask, mode);
}

FtStatus CountingFtDriver::GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) {
    return inner_.GetQueueStatus(handle, rxBytes);
}

FtStatus CountingFtDriver::Read(FtHandle handle, void* buffer, std::uint32_t count,
                                std::uint32_t& bytesRead) {
    // Zeroed first so that the test below cannot see a stale value from the caller if the inner
    // driver returns without setting the count.
    bytesRead = 0;
    const FtStatus status = inner_.Read(handle, buffer, count, bytesRead);
    // The byte count decides, not the status: a read that fails after delivering 3 bytes still
    // adds one read and 3 bytes, while a successful read of nothing adds neither.
    if (bytesRead > 0) {
        ++counter_.reads;
        counter_.bytesRead += bytesRead;
    }
    return status;
}

FtStatus CountingFtDriver::Write(FtHandle handle, const void* buffer, std::uint32_t count,
                                 std::uint32_t& bytesWritten) {
    bytesWritten = 0;
    const FtStatus status = inner_.Write(handle, buffer, count, bytesWritten);
    // Same rule as in Read: 10 bytes accepted out of 64 count as one write of 10 bytes.
    if (bytesWritten > 0) {
        ++counter_.writes;
        counter_.bytesWritten += bytesWritten;
    }
    return status;
}
