/*
 * Checks the driver wrapper that records each call and the log that stores the records. A fake
 * driver answers the calls, a stepped clock supplies the time stamps, and the log is written into
 * a temporary folder and read back as text. The log reaches its file by an explicit flush, by an
 * add once enough clock time has passed, or on destruction, and the tests exercise all three.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeFtDriver.h"
#include "StepClock.h"
#include "TempFolder.h"
#include "device/TracingFtDriver.h"
#include "device/TrafficLog.h"

namespace {

// A file that cannot be opened yields an empty string, so a missing log shows up as a failed text
// comparison.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TracingFtDriver, LogsEveryCallWithStatusAndBytes) {
    // Declared before the log, and so destroyed after it: the log writes its file on destruction
    // and needs the folder to be there still.
    TempFolder folder;
    StepClock clock;
    FakeFtDriver inner(clock);
    inner.devices = {{"Tarvel A", "TV01A"}};
    TrafficLog log(clock, folder.File("traffic.log"));
    TracingFtDriver driver(inner, &log);

    std::uint32_t count = 0;
    driver.ListDevices(count);
    char name[kFtListBufferSize];
    driver.ListDevices(0, name, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION);
    FtHandle handle = 0;
    driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle);
    driver.SetBitMode(handle, 0x3B, 2);
    std::uint32_t done = 0;
    const std::uint8_t bytes[] = {0x81, 0x87};
    driver.Write(handle, bytes, 2, done);
    // Queues one byte in the fake, which is why the status calls below report 1 waiting.
    inner.reply({0x1A});
    std::uint32_t waiting = 0;
    driver.GetQueueStatus(handle, waiting);
    // Moves the time between identical status calls. The repeats are still folded into one line,
    // stamped 0.002000 rather than with the time of the first call.
    clock.advanceMs(2);
    driver.GetQueueStatus(handle, waiting);
    driver.GetQueueStatus(handle, waiting);
    std::uint8_t got[4];
    driver.Read(handle, got, 1, done);
    inner.failCall["Close"] = FT_IO_ERROR;
    driver.Close(handle);
    ASSERT_EQ(log.flush(), "");

    const std::string text = Read(folder.File("traffic.log"));
    const char* const lines[] = {
        "  0.000000 ListDevices(count) -> FT_OK count 1\n",
        "  0.000000 ListDevices(0, description) -> FT_OK \"Tarvel A\"\n",
        "  0.000000 OpenEx(\"Tarvel A\", description) -> FT_OK handle 7\n",
        "  0.000000 SetBitMode(mask 3B, mode 02) -> FT_OK\n",
        "  0.000000 Write(2) -> FT_OK wrote 2: 81 87\n",
        "  0.000000 GetQueueStatus -> FT_OK waiting 1\n",
        "  0.002000 (the same 2 more times)\n",
        "  0.002000 Read(1) -> FT_OK read 1: 1A\n",
        "  0.002000 Close -> FT_IO_ERROR\n",
    };
    std::size_t at = text.find('\n') + 1;  // after the heading
    EXPECT_TRUE(text.starts_with("Tarvel Manager ")) << text;
    for (const char* line : lines) {
        EXPECT_EQ(text.substr(at, std::string(line).size()), line) << text;
        at += std::string(line).size();
    }
    // The expected lines must reach exactly to the end of the file, so an extra line after the
    // Close entry fails here.
    EXPECT_EQ(at, text.size());
}

TEST(TrafficLog, KeepsTheNewestEntriesWithinItsBound) {
    TempFolder folder;
    StepClock clock;
    {
        TrafficLog log(clock, folder.File("small.log"), 600);
        // The hundred texts with their line ends come to 890 bytes even without time stamps, well
        // over the bound of 600, so old entries have to go.
        for (int i = 0; i < 100; ++i) log.add("entry " + std::to_string(i));
    }  // destruction writes the file
    const std::string text = Read(folder.File("small.log"));
    EXPECT_LE(text.size(), 600u);
    EXPECT_NE(text.find("(older entries dropped to keep the file small)\n"), std::string::npos);
    EXPECT_EQ(text.find("entry 0\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("entry 99\n")) << text;
}

TEST(TrafficLog, WritesWhileRunningAndReportsAFileItCannotWrite) {
    TempFolder folder;
    StepClock clock;
    TrafficLog log(clock, folder.File("running.log"));
    log.add("first");
    EXPECT_FALSE(std::filesystem::exists(folder.File("running.log")));
    clock.advanceMs(1000);
    log.add("second");  // a second later the file is brought up to date
    EXPECT_NE(Read(folder.File("running.log")).find("second"), std::string::npos);

    // The folder "missing/folder" was never created, so the file cannot be opened.
    TrafficLog nowhere(clock, folder.File("missing/folder/x.log"));
    nowhere.add("lost");
    EXPECT_NE(nowhere.flush(), "");
    EXPECT_EQ(nowhere.lastError(), nowhere.flush());
}

TEST(TracingFtDriver, WithoutALogCallsOnlyPassThrough) {
    StepClock clock;
    FakeFtDriver inner(clock);
    TracingFtDriver driver(inner);
    // A non-zero start value shows that the count of 0 was really passed back from the inner
    // driver.
    std::uint32_t count = 9;
    EXPECT_EQ(driver.ListDevices(count), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(inner.calls, std::vector<std::string>{"ListDevices"});
}

}  // namespace
