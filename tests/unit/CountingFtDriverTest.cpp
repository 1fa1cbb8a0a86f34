/*
 * Checks that CountingFtDriver passes calls to the driver it wraps and adds up the transfers and
 * their bytes. FixedDriver is that inner driver; its readAnswer sets how many bytes a read
 * returns.
 */
#include <gtest/gtest.h>

#include "device/CountingFtDriver.h"

namespace {

// Answers every call with fixed counts so the counter can be checked.
class FixedDriver : public FtDriver {
  public:
    // The comma operator sets the count first and then yields FT_OK as the return value.
    FtStatus ListDevices(std::uint32_t& count) override { return count = 0, FT_OK; }
    FtStatus ListDevices(std::uint32_t, char*, std::uint32_t) override { return FT_OK; }
    FtStatus OpenEx(const char*, std::uint32_t, FtHandle&) override { return FT_OK; }
    FtStatus Close(FtHandle) override { return FT_OK; }
    FtStatus ResetDevice(FtHandle) override { return FT_OK; }
    FtStatus SetBaudRate(FtHandle, std::uint32_t) override { return FT_OK; }
    FtStatus SetUSBParameters(FtHandle, std::uint32_t, std::uint32_t) override { return FT_OK; }
    FtStatus SetLatencyTimer(FtHandle, std::uint8_t) override { return FT_OK; }
    FtStatus SetBitMode(FtHandle, std::uint8_t, std::uint8_t) override { return FT_OK; }
    FtStatus GetQueueStatus(FtHandle, std::uint32_t& rx) override { return rx = 0, FT_OK; }
    FtStatus Read(FtHandle, void*, std::uint32_t count, std::uint32_t& got) override {
        // Delivers no more than was asked for: with readAnswer 3, a request for 4 gets 3 and a
        // request for 2 gets 2.
        got = readAnswer < count ? readAnswer : count;
        return FT_OK;
    }
    FtStatus Write(FtHandle, const void*, std::uint32_t count, std::uint32_t& done) override {
        done = count;
        return writeStatus;
    }
    // Zero makes a read succeed without data, the case the counter has to ignore.
    std::uint32_t readAnswer = 0;
    FtStatus writeStatus = FT_OK;
};

TEST(CountingFtDriver, CountsOnlyCallsThatMovedBytes) {
    FixedDriver inner;
    CountingFtDriver driver(inner);
    std::uint8_t buffer[16] = {};
    std::uint32_t moved = 0;

    driver.Write(1, buffer, 10, moved);
    driver.Write(1, buffer, 6, moved);
    driver.Read(1, buffer, 4, moved);  // nothing waiting: not a transfer
    inner.readAnswer = 3;
    driver.Read(1, buffer, 4, moved);

    EXPECT_EQ(driver.counter().writes, 2u);
    // 10 + 6 bytes from two writes. Of the two reads only the second counts, with the 3 bytes
    // received, not the 4 requested.
    EXPECT_EQ(driver.counter().bytesWritten, 16u);
    EXPECT_EQ(driver.counter().reads, 1u);
    EXPECT_EQ(driver.counter().bytesRead, 3u);
    driver.counter().reset();
    EXPECT_EQ(driver.counter().writes, 0u);
}

}  // namespace
