/*
 * Tests a driver that offers D2XX-style calls on top of libftdi, and is compiled only where that
 * library is available. A fake library answers from a list of chips and scripted results, and
 * records the values that reach it. The tests follow a channel from listing through opening,
 * set-up, reading and writing to closing, and check how negative library results turn into FT_
 * statuses. The fake is declared before the driver throughout, so it outlives the driver and can
 * check in its destructor that every context and device list was given back.
 */
#ifdef TARVEL_HAVE_LIBFTDI

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <libusb.h>

#include "ftdi/LibFtdiApi.h"
#include "ftdi/LibFtdiDriver.h"
#include "ftdi/LibFtdiStatus.h"

namespace {

// One attached chip as the fake library reports it.
struct FakeChip {
    int productId;
    std::string description;
    std::string serial;
    int descriptionResult = 0;  // negative: the string cannot be read
    int serialResult = 0;
    int openProbeResult = 0;  // negative: a bare open is refused
};

// The library calls, answered from a list of chips and scripted results. It
// hands out real contexts and list nodes so leaks and double frees show.
class FakeLibFtdiApi final : public LibFtdiApi {
  public:
    explicit FakeLibFtdiApi(std::vector<FakeChip> attached = {}) : chips(std::move(attached)) {}
    // Runs once the driver is gone, so a context the driver should have freed on closing, on a
    // failed open or on its own destruction is reported here. The list count must be exactly 0: a
    // list freed twice would make it negative.
    ~FakeLibFtdiApi() override {
        EXPECT_TRUE(contexts.empty()) << "contexts not freed";
        EXPECT_EQ(listsOut, 0) << "device lists not freed";
    }

    std::vector<FakeChip> chips;
    int findAllResult = 0;  // negative: the search fails
    bool newFails = false;
    // A negative openResult ends the open before anything is recorded. The other results up to
    // chunkResult are returned after the call has noted its values, so a test can still see what
    // was passed to a failing call.
    int openResult = 0;
    int closeResult = 0;
    int resetResult = 0;
    int baudResult = 0;
    int latencyResult = 0;
    int bitmodeResult = 0;
    int chunkResult = 0;
    std::deque<std::vector<unsigned char>> arrivals;  // one per ReadData call
    int readError = 0;                                // returned while not 0
    // The default exceeds any write made here, so writes are taken whole unless a test lowers it.
    int writeLimit = 1 << 30;                         // bytes one WriteData takes
    // One entry is used up per WriteData call, and a 0 lets that call through. So {0, -7} makes
    // only the second write fail.
    std::deque<int> writeErrors;                      // returned before taking bytes

    // The channel is chosen on the context before the device is opened. UsbOpenDev pairs the two,
    // so an open without a prior SetInterface would be recorded as INTERFACE_ANY.
    struct ContextState {
        ftdi_interface channel = INTERFACE_ANY;
        int openedChip = -1;
    };
    std::map<ftdi_context*, ContextState> contexts;
    int listsOut = 0;
    std::vector<std::pair<int, ftdi_interface>> opened;  // chip, channel
    int closes = 0;
    int resets = 0;
    int baud = -1;
    int latency = -1;
    int mask = -1;
    int mode = -1;
    unsigned readChunk = 0;
    unsigned writeChunk = 0;
    int readCalls = 0;
    std::vector<int> readWaits;  // waitMs of each ReadData
    int hookCalls = 0;           // wait hooks run by WriteData
    std::vector<int> writeSizes;
    std::vector<unsigned char> written;

    // The context is registered here, and SetInterface and UsbOpenDev look it up with at(), which
    // throws for a context that was not handed out or has been freed.
    ftdi_context* New() override {
        if (newFails) return nullptr;
        auto* ftdi = new ftdi_context{};
        contexts[ftdi] = {};
        return ftdi;
    }
    void Free(ftdi_context* ftdi) override {
        EXPECT_EQ(contexts.erase(ftdi), 1u) << "unknown context freed";
        delete ftdi;
    }
    int SetInterface(ftdi_context* ftdi, ftdi_interface channel) override {
        contexts.at(ftdi).channel = channel;
        return 0;
    }
    int UsbFindAll(ftdi_context*, ftdi_device_list** list) override {
        *list = nullptr;
        // A failed search hands out no list and does not count one. Calling ListFree after it
        // would bring the count to -1 and fail the check in the destructor.
        if (findAllResult < 0) return findAllResult;
        // Built from the last chip to the first, each new node pointing to the list so far, so the
        // finished list is in chip order. The condition tests before it decrements, which lets the
        // unsigned index reach 0 without wrapping round.
        for (std::size_t i = chips.size(); i-- > 0;) {
            *list = new ftdi_device_list{*list, Device(i)};
        }
        ++listsOut;
        return static_cast<int>(chips.size());
    }
    // The exchange moves the head to the next node before the old one is deleted, so no freed node
    // is read and the caller's pointer ends as null.
    void ListFree(ftdi_device_list** list) override {
        while (*list != nullptr) delete std::exchange(*list, (*list)->next);
        --listsOut;
    }
    // A null buffer skips its string, so the description and the serial number can fail
    // independently. If both are asked for, a failing description ends the call before the serial
    // number is looked at.
    int UsbGetStrings(ftdi_context*, libusb_device* device, char* description, int descriptionSize,
                      char* serial, int serialSize) override {
        const FakeChip& chip = chips[Index(device)];
        if (description != nullptr) {
            if (chip.descriptionResult < 0) return chip.descriptionResult;
            std::snprintf(description, descriptionSize, "%s", chip.description.c_str());
        }
        if (serial != nullptr) {
            if (chip.serialResult < 0) return chip.serialResult;
            std::snprintf(serial, serialSize, "%s", chip.serial.c_str());
        }
        return 0;
    }
    int ProductId(libusb_device* device) override { return chips[Index(device)].productId; }
    int BusNumber(libusb_device*) override { return 3; }
    // Gives each chip its own address, 10 for the first and 12 for the third, so the details can
    // be matched to the right chip.
    int DeviceAddress(libusb_device* device) override {
        return 10 + static_cast<int>(Index(device));
    }
    int OpenProbe(libusb_device* device) override { return chips[Index(device)].openProbeResult; }
    // On failure the context stays registered; the caller still has to free it.
    int UsbOpenDev(ftdi_context* ftdi, libusb_device* device) override {
        if (openResult < 0) return openResult;
        ContextState& state = contexts.at(ftdi);
        state.openedChip = static_cast<int>(Index(device));
        opened.emplace_back(state.openedChip, state.channel);
        return 0;
    }
    int UsbClose(ftdi_context*) override { return ++closes, closeResult; }
    int UsbReset(ftdi_context*) override { return ++resets, resetResult; }
    int SetBaudrate(ftdi_context*, int rate) override { return baud = rate, baudResult; }
    int ReadDataSetChunksize(ftdi_context*, unsigned size) override {
        return readChunk = size, chunkResult;
    }
    int WriteDataSetChunksize(ftdi_context*, unsigned size) override {
        return writeChunk = size, chunkResult;
    }
    int SetLatencyTimer(ftdi_context*, unsigned char ms) override {
        return latency = ms, latencyResult;
    }
    int SetBitmode(ftdi_context*, unsigned char m, unsigned char md) override {
        mask = m;
        mode = md;
        return bitmodeResult;
    }
    // A call takes bytes from the first arrival only and never joins two. If the buffer is
    // smaller, the rest stays for the next call: from {1, 2, 3} a read of 2 returns 1 and 2 and
    // leaves 3. With nothing left it returns 0 at once, and the wait is recorded but not spent. A
    // scripted error leaves the arrivals untouched.
    int ReadData(ftdi_context*, unsigned char* buffer, int size, int waitMs) override {
        ++readCalls;
        readWaits.push_back(waitMs);
        if (readError < 0) return readError;
        if (arrivals.empty()) return 0;
        std::vector<unsigned char>& next = arrivals.front();
        const int n = std::min(size, static_cast<int>(next.size()));
        std::copy_n(next.begin(), n, buffer);
        next.erase(next.begin(), next.begin() + n);
        if (next.empty()) arrivals.pop_front();
        return n;
    }
    // The size is noted and the hook run before any scripted error is returned, so failed attempts
    // appear in writeSizes as well. Only the bytes taken, at most writeLimit, go into written.
    int WriteData(ftdi_context*, const unsigned char* buffer, int size,
                  const std::function<void()>& whileWaiting) override {
        writeSizes.push_back(size);
        if (whileWaiting) {
            whileWaiting();
            ++hookCalls;
        }
        if (!writeErrors.empty()) {
            const int error = writeErrors.front();
            writeErrors.pop_front();
            if (error < 0) return error;
        }
        const int n = std::min(size, writeLimit);
        written.insert(written.end(), buffer, buffer + n);
        return n;
    }

  private:
    // libusb_device is an opaque type, so a pointer to the chip's own entry can pass for one as
    // long as it is never dereferenced as a device. Index gets the position back by subtracting
    // the start of the vector. The chip list must not grow while such pointers are in use, because
    // a reallocation would leave them dangling.
    libusb_device* Device(std::size_t i) { return reinterpret_cast<libusb_device*>(&chips[i]); }
    std::size_t Index(libusb_device* device) const {
        return static_cast<std::size_t>(reinterpret_cast<const FakeChip*>(device) - chips.data());
    }
};

constexpr std::uint32_t kByDescription = FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION;
constexpr std::uint32_t kBySerial = FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER;

// One chip each with one, two and four channels, which makes seven entries: index 0 is the first
// chip, 1 and 2 are the Tarvel's channels, and 3 to 6 belong to the Quad. Only chips with several
// channels get a letter appended.
std::vector<FakeChip> MixedChips() {
    return {
        {0x6001, "USB Serial", "S1"},
        {0x6010, "Tarvel", "TV01"},
        {0x6011, "Quad", "Q9"},
    };
}

TEST(LibFtdiDriver, ListsEveryChannelWithItsLetter) {
    FakeLibFtdiApi api(MixedChips());
    LibFtdiDriver driver(api);

    std::uint32_t count = 0;
    ASSERT_EQ(driver.ListDevices(count), FT_OK);
    ASSERT_EQ(count, 7u);

    const char* const descriptions[] = {"USB Serial", "Tarvel A", "Tarvel B", "Quad A",
                                        "Quad B",     "Quad C",   "Quad D"};
    const char* const serials[] = {"S1", "TV01A", "TV01B", "Q9A", "Q9B", "Q9C", "Q9D"};
    char buffer[kFtListBufferSize];
    for (std::uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(driver.ListDevices(i, buffer, kByDescription), FT_OK);
        EXPECT_STREQ(buffer, descriptions[i]);
        ASSERT_EQ(driver.ListDevices(i, buffer, kBySerial), FT_OK);
        EXPECT_STREQ(buffer, serials[i]);
    }
    // Seven entries have the indexes 0 to 6, so 7 is the first one past the end.
    EXPECT_EQ(driver.ListDevices(7, buffer, kByDescription), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(driver.ListDevices(0, buffer, FT_OPEN_BY_DESCRIPTION), FT_INVALID_PARAMETER);
    // The 3 sets the serial number flag and the description flag together, which leaves open what
    // text is wanted.
    EXPECT_EQ(driver.ListDevices(0, buffer, FT_LIST_BY_INDEX | 3), FT_INVALID_PARAMETER);
    EXPECT_EQ(driver.ListDevices(0, nullptr, kByDescription), FT_INVALID_PARAMETER);
}

TEST(LibFtdiDriver, ListingWithoutACountReadsTheListAndCutsLongTexts) {
    FakeLibFtdiApi api({{0x6010, std::string(100, 'x'), "S"}});
    LibFtdiDriver driver(api);
    char buffer[kFtListBufferSize];
    // Filled with a visible character so that a missing terminator after the cut would show up in
    // the comparison.
    std::memset(buffer, '#', sizeof buffer);

    // No count was asked for beforehand, so this call has to search for devices itself. Index 1 is
    // the second channel of the only chip; its letter falls victim to the cut, leaving only x
    // characters.
    ASSERT_EQ(driver.ListDevices(1, buffer, kByDescription), FT_OK);
    EXPECT_EQ(std::string(buffer), std::string(kFtListBufferSize - 1, 'x'));
}

TEST(LibFtdiDriver, ListingFailures) {
    {  // The search fails: no devices and the library's reason.
        FakeLibFtdiApi api(MixedChips());
        LibFtdiDriver driver(api);
        // Starts at a value no listing here gives, so the 0 checked below must have been written
        // by the failing call.
        std::uint32_t count = 99;
        api.findAllResult = -3;
        EXPECT_EQ(driver.ListDevices(count), FT_INSUFFICIENT_RESOURCES);
        EXPECT_EQ(count, 0u);
        api.findAllResult = -5;
        EXPECT_EQ(driver.ListDevices(count), FT_IO_ERROR);
        // The search is still set to fail with -5, yet the status is that of the failed
        // allocation: the context is needed before the search can start.
        api.newFails = true;
        EXPECT_EQ(driver.ListDevices(count), FT_INSUFFICIENT_RESOURCES);
    }
    {  // One chip cannot be opened to read its description: only that entry fails.
        std::vector<FakeChip> chips = MixedChips();
        chips[0].descriptionResult = -4;
        chips[1].serialResult = -9;
        FakeLibFtdiApi api(chips);
        LibFtdiDriver driver(api);
        std::uint32_t count = 0;
        ASSERT_EQ(driver.ListDevices(count), FT_OK);
        ASSERT_EQ(count, 7u);
        char buffer[kFtListBufferSize];
        EXPECT_EQ(driver.ListDevices(0, buffer, kByDescription), FT_DEVICE_NOT_OPENED);
        EXPECT_STREQ(buffer, "");
        // The serial number of the same chip can still be read, because only the text asked for
        // decides the result.
        EXPECT_EQ(driver.ListDevices(0, buffer, kBySerial), FT_OK);
        EXPECT_STREQ(buffer, "S1");
        EXPECT_EQ(driver.ListDevices(1, buffer, kByDescription), FT_OK);
        EXPECT_STREQ(buffer, "Tarvel A");
        EXPECT_EQ(driver.ListDevices(1, buffer, kBySerial), FT_IO_ERROR);
    }
}

TEST(LibFtdiDriver, DeviceDetailsTellIdsBusPlaceAndAccessPerChannel) {
    std::vector<FakeChip> chips = MixedChips();
    // The chip stays in the list with both of its channels even though its texts cannot be read.
    // The description is then empty, without a lone channel letter, and stringsRead tells this
    // apart from a chip that has an empty text.
    chips[1].descriptionResult = -4;  // the Tarvel's chip refuses this user
    chips[1].serialResult = -4;
    chips[1].openProbeResult = LIBUSB_ERROR_ACCESS;
    // A busy chip still gives its texts, so the problem with opening is reported separately from
    // them.
    chips[2].openProbeResult = LIBUSB_ERROR_BUSY;
    FakeLibFtdiApi api(chips);
    LibFtdiDriver driver(api);

    std::vector<FtDeviceInfo> devices;
    ASSERT_EQ(driver.GetDeviceInfoList(devices), FT_OK);
    ASSERT_EQ(devices.size(), 7u);
    struct Row {
        std::uint16_t product;
        int address;
        const char* description;
        bool stringsRead;
        const char* openProblem;
    };
    const Row rows[] = {
        {0x6001, 10, "USB Serial", true, ""},     {0x6010, 11, "", false, "no permission"},
        {0x6010, 11, "", false, "no permission"}, {0x6011, 12, "Quad A", true, "in use"},
        {0x6011, 12, "Quad B", true, "in use"},   {0x6011, 12, "Quad C", true, "in use"},
        {0x6011, 12, "Quad D", true, "in use"},
    };
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[i].vendorId, 0x0403);
        EXPECT_EQ(devices[i].productId, rows[i].product);
        EXPECT_EQ(devices[i].bus, 3);
        EXPECT_EQ(devices[i].address, rows[i].address);
        EXPECT_EQ(devices[i].description, rows[i].description);
        EXPECT_EQ(devices[i].stringsRead, rows[i].stringsRead);
        EXPECT_EQ(devices[i].openProblem, rows[i].openProblem);
    }
    EXPECT_TRUE(api.opened.empty()) << "listing details opens no channel";
}

TEST(LibFtdiDriver, OpensTheChannelThatMatchesExactly) {
    FakeLibFtdiApi api(MixedChips());
    LibFtdiDriver driver(api);
    FtHandle a = 0;
    FtHandle b = 0;
    FtHandle bySerial = 0;

    ASSERT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, a), FT_OK);
    ASSERT_EQ(driver.OpenEx("Tarvel B", FT_OPEN_BY_DESCRIPTION, b), FT_OK);
    ASSERT_EQ(driver.OpenEx("Q9C", FT_OPEN_BY_SERIAL_NUMBER, bySerial), FT_OK);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // The pairs hold the chip's position and the channel: both Tarvel channels are on chip 1, and
    // the C at the end of Q9C selects the third channel of chip 2.
    const std::vector<std::pair<int, ftdi_interface>> expected{
        {1, INTERFACE_A}, {1, INTERFACE_B}, {2, INTERFACE_C}};
    EXPECT_EQ(api.opened, expected);

    FtHandle none = 0;
    // Near misses: no channel letter, wrong case, a trailing blank and no text at all.
    for (const char* text : {"Tarvel", "tarvel a", "Tarvel A ", ""}) {
        EXPECT_EQ(driver.OpenEx(text, FT_OPEN_BY_DESCRIPTION, none), FT_DEVICE_NOT_FOUND) << text;
    }
    EXPECT_EQ(driver.OpenEx("Tarvel A", 4, none), FT_INVALID_PARAMETER);
    EXPECT_EQ(driver.OpenEx(nullptr, FT_OPEN_BY_DESCRIPTION, none), FT_INVALID_PARAMETER);
    EXPECT_EQ(none, 0u);
}

// Lets one step fail at a time: opening the device, searching for it and creating the context.
// Each scripted failure is taken back before the next is set, since otherwise the status could
// come from the wrong step. Whichever step fails, the handle stays 0 and no context is left over.
TEST(LibFtdiDriver, FailedOpenLeavesNothingOpen) {
    FakeLibFtdiApi api(MixedChips());
    LibFtdiDriver driver(api);
    FtHandle handle = 0;

    api.openResult = -5;  // interface claimed elsewhere
    EXPECT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_DEVICE_NOT_OPENED);
    api.openResult = 0;
    api.findAllResult = -6;
    EXPECT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_IO_ERROR);
    api.findAllResult = 0;
    api.newFails = true;
    EXPECT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(api.contexts.empty());
}

TEST(LibFtdiDriver, EveryCallOnAnUnknownOrClosedHandleIsRefused) {
    FakeLibFtdiApi api(MixedChips());
    LibFtdiDriver driver(api);
    FtHandle closed = 0;
    ASSERT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, closed), FT_OK);
    EXPECT_EQ(driver.Close(closed), FT_OK);
    EXPECT_EQ(api.closes, 1);
    EXPECT_TRUE(api.contexts.empty());

    std::uint8_t bytes[4] = {};
    std::uint32_t n = 0;
    // Wrapped as functions of the handle so that each call can be tried with each kind of bad
    // handle: zero, one already closed and one never given out.
    const std::function<FtStatus(FtHandle)> calls[] = {
        [&](FtHandle h) { return driver.Close(h); },
        [&](FtHandle h) { return driver.ResetDevice(h); },
        [&](FtHandle h) { return driver.SetBaudRate(h, 57600); },
        [&](FtHandle h) { return driver.SetUSBParameters(h, 2048, 0); },
        [&](FtHandle h) { return driver.SetLatencyTimer(h, 10); },
        [&](FtHandle h) { return driver.SetBitMode(h, 0x3B, 2); },
        [&](FtHandle h) { return driver.GetQueueStatus(h, n); },
        [&](FtHandle h) { return driver.Read(h, bytes, 4, n); },
        [&](FtHandle h) { return driver.Write(h, bytes, 4, n); },
    };
    for (FtHandle handle : {FtHandle{0}, closed, FtHandle{12345}}) {
        for (const auto& call : calls) EXPECT_EQ(call(handle), FT_INVALID_HANDLE);
    }
    // The counts have not moved since the one valid Close, so the handle is checked before the
    // library is touched.
    EXPECT_EQ(api.closes, 1);
    EXPECT_EQ(api.readCalls, 0);
    EXPECT_TRUE(api.writeSizes.empty());
}

// Starts each test with one open channel. The members are built in the order api, driver and
// destroyed in reverse, so the fake is still there when the driver closes the channel. The ASSERT
// in SetUp keeps a test body from running without a valid handle.
class LibFtdiOpenDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_OK);
    }

    FakeLibFtdiApi api{MixedChips()};
    LibFtdiDriver driver{api};
    FtHandle handle = 0;
};

TEST_F(LibFtdiOpenDriver, SetUpCallsReachTheLibraryWithTheirValues) {
    EXPECT_EQ(driver.SetBaudRate(handle, 57600), FT_OK);
    EXPECT_EQ(driver.SetUSBParameters(handle, 2048, 0), FT_OK);
    EXPECT_EQ(driver.SetLatencyTimer(handle, 10), FT_OK);
    EXPECT_EQ(driver.SetBitMode(handle, 0x3B, FT_BITMODE_MPSSE), FT_OK);
    EXPECT_EQ(driver.ResetDevice(handle), FT_OK);
    EXPECT_EQ(api.baud, 57600);
    EXPECT_EQ(api.readChunk, 2048u);
    EXPECT_EQ(api.writeChunk, 0u);  // 0 keeps the library's size
    EXPECT_EQ(api.latency, 10);
    EXPECT_EQ(api.mask, 0x3B);
    EXPECT_EQ(api.mode, 2);
    EXPECT_EQ(api.resets, 1);

    EXPECT_EQ(driver.SetUSBParameters(handle, 64, 65536), FT_OK);
    EXPECT_EQ(api.writeChunk, 65536u);
    // Sizes must be multiples of 64 from 64 to 65536: 100 is no multiple, 65600 is 1025 times 64
    // and thus too large, and 32 is too small. A 0 is accepted beside them and means no change, so
    // each refusal is due to the bad value.
    for (std::uint32_t bad : {100u, 65600u, 32u}) {
        EXPECT_EQ(driver.SetUSBParameters(handle, bad, 0), FT_INVALID_PARAMETER) << bad;
        EXPECT_EQ(driver.SetUSBParameters(handle, 0, bad), FT_INVALID_PARAMETER) << bad;
    }
    EXPECT_EQ(api.readChunk, 64u);
    // The value does not fit the signed int the library call takes, so it is refused before it
    // gets there and the recorded rate stays as it was.
    EXPECT_EQ(driver.SetBaudRate(handle, 0x80000000u), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(api.baud, 57600);
}

// The same result of -1 leads to different statuses, because the meaning depends on the call that
// returned it. The scripted failures stay set, but each affects only its own call.
TEST_F(LibFtdiOpenDriver, LibraryFailuresBecomeStatuses) {
    api.baudResult = -1;
    EXPECT_EQ(driver.SetBaudRate(handle, 1), FT_INVALID_BAUD_RATE);
    api.latencyResult = -1;
    EXPECT_EQ(driver.SetLatencyTimer(handle, 0), FT_INVALID_PARAMETER);
    api.bitmodeResult = -1;
    EXPECT_EQ(driver.SetBitMode(handle, 0x3B, 2), FT_IO_ERROR);
    api.chunkResult = -1;
    EXPECT_EQ(driver.SetUSBParameters(handle, 2048, 0), FT_INVALID_PARAMETER);
    api.resetResult = -1;
    EXPECT_EQ(driver.ResetDevice(handle), FT_IO_ERROR);
    api.closeResult = -1;
    EXPECT_EQ(driver.Close(handle), FT_IO_ERROR);
    EXPECT_TRUE(api.contexts.empty());  // closed anyway
}

TEST_F(LibFtdiOpenDriver, ReceiveQueueKeepsWhatArrivedUntilItIsRead) {
    api.arrivals = {{1, 2, 3}};
    std::uint32_t waiting = 0;
    // Asking for the queue status is what fetches bytes: the driver polls the library and keeps
    // the three bytes in its own queue.
    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), FT_OK);
    EXPECT_EQ(waiting, 3u);

    std::uint8_t bytes[8] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(driver.Read(handle, bytes, 2, got), FT_OK);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(api.readCalls, 1);  // enough was queued: no further poll

    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), FT_OK);  // nothing new
    EXPECT_EQ(waiting, 1u);

    api.arrivals = {{4, 5}};
    // One byte is left in the queue and eight are wanted, so the library is polled once and the
    // two new bytes are added behind it. The read then returns the three it has instead of waiting
    // for the rest.
    ASSERT_EQ(driver.Read(handle, bytes, 8, got), FT_OK);  // polls once more
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 3), (std::vector<int>{3, 4, 5}));

    // An empty queue is no error; the read succeeds with a count of 0.
    ASSERT_EQ(driver.Read(handle, bytes, 8, got), FT_OK);
    EXPECT_EQ(got, 0u);
}

TEST_F(LibFtdiOpenDriver, ReadFailuresKeepTheQueueAndResetEmptiesIt) {
    api.arrivals = {{7, 8}};
    std::uint32_t waiting = 0;
    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), FT_OK);

    api.readError = -4;  // unplugged
    EXPECT_EQ(driver.GetQueueStatus(handle, waiting), FT_IO_ERROR);
    // The count is still given along with the error, and it covers the two bytes that arrived
    // before it.
    EXPECT_EQ(waiting, 2u);
    std::uint8_t bytes[4] = {};
    std::uint32_t got = 99;
    // Four bytes are wanted and two are queued, so the read has to poll and meets the error. It
    // then reports 0 bytes, which is why the count starts at 99.
    EXPECT_EQ(driver.Read(handle, bytes, 4, got), FT_IO_ERROR);
    EXPECT_EQ(got, 0u);
    api.readError = -666;
    EXPECT_EQ(driver.GetQueueStatus(handle, waiting), FT_DEVICE_NOT_OPENED);

    api.readError = 0;
    // The error is cleared first so that the status call after the reset succeeds. The count of 0
    // then shows that the reset threw away the two queued bytes.
    ASSERT_EQ(driver.ResetDevice(handle), FT_OK);
    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), FT_OK);
    EXPECT_EQ(waiting, 0u);
}

TEST_F(LibFtdiOpenDriver, WriteSendsEveryByteOverPartialWrites) {
    const std::vector<unsigned char> data{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    api.writeLimit = 3;
    std::uint32_t done = 0;
    ASSERT_EQ(driver.Write(handle, data.data(), 10, done), FT_OK);
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(api.written, data);
    // Each attempt offers all that is left and three bytes are taken: 10, 7, 4 and finally 1.
    EXPECT_EQ(api.writeSizes, (std::vector<int>{10, 7, 4, 1}));
}

// Polls never wait: only WaitForReceive does, as long as it is asked to and
// only while nothing has arrived. Writes run the link's wait hook.
TEST_F(LibFtdiOpenDriver, OnlyWaitForReceiveWaitsAndWritesRunTheWaitHook) {
    std::uint32_t waiting = 0;
    ASSERT_EQ(driver.GetQueueStatus(handle, waiting), FT_OK);
    EXPECT_TRUE(driver.WaitForReceive(handle, 7));
    api.arrivals = {{1}};
    EXPECT_TRUE(driver.WaitForReceive(handle, 9));
    EXPECT_TRUE(driver.WaitForReceive(handle, 9));  // a byte waits: no read
    std::uint8_t byte = 0;
    std::uint32_t got = 0;
    ASSERT_EQ(driver.Read(handle, &byte, 2, got), FT_OK);
    // The first 0 is the status poll and the last is the Read, which wants more than the byte
    // queued. The first wait passes on its 7 and returns true although nothing came; false is kept
    // for an unknown handle. The third wait makes no library call.
    EXPECT_EQ(api.readWaits, (std::vector<int>{0, 7, 9, 0}));
    EXPECT_FALSE(driver.WaitForReceive(handle + 1, 5));

    int hooked = 0;
    driver.SetWaitHook([&] { ++hooked; });
    const unsigned char data[2] = {1, 2};
    std::uint32_t done = 0;
    ASSERT_EQ(driver.Write(handle, data, 2, done), FT_OK);
    EXPECT_EQ(hooked, 1);
    // An empty function takes the hook away again. The fake counts only calls that bring a hook,
    // so the count stays at 1 after the second write.
    driver.SetWaitHook({});
    ASSERT_EQ(driver.Write(handle, data, 2, done), FT_OK);
    EXPECT_EQ(api.hookCalls, 1);
}

TEST_F(LibFtdiOpenDriver, WriteStopsAtAFailureOrWhenNothingIsTaken) {
    const unsigned char data[6] = {1, 2, 3, 4, 5, 6};
    api.writeLimit = 4;
    // The first attempt takes four of the six bytes and the second fails, so the count tells the
    // caller how much had gone out before the error.
    api.writeErrors = {0, -7};  // the second write times out
    std::uint32_t done = 0;
    EXPECT_EQ(driver.Write(handle, data, 6, done), FT_IO_ERROR);
    EXPECT_EQ(done, 4u);

    // The library now takes nothing without reporting an error. The write has to stop there, or it
    // would offer the same bytes forever, and it returns FT_OK with a count of 0.
    api.writeLimit = 0;
    EXPECT_EQ(driver.Write(handle, data, 6, done), FT_OK);
    EXPECT_EQ(done, 0u);
    api.writeErrors = {-666};
    EXPECT_EQ(driver.Write(handle, data, 6, done), FT_DEVICE_NOT_OPENED);
}

TEST(LibFtdiDriver, DestructionClosesWhatIsOpen) {
    FakeLibFtdiApi api(MixedChips());
    {
        // The inner scope ends the driver's life before the checks. Neither handle is closed by
        // the test, so both closes must come from the destructor.
        LibFtdiDriver driver(api);
        FtHandle a = 0;
        FtHandle b = 0;
        ASSERT_EQ(driver.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, a), FT_OK);
        ASSERT_EQ(driver.OpenEx("USB Serial", FT_OPEN_BY_DESCRIPTION, b), FT_OK);
    }
    EXPECT_EQ(api.closes, 2);
    EXPECT_TRUE(api.contexts.empty());
}

TEST(LibFtdiStatus, MapsEachCallsErrors) {
    struct Case {
        LibFtdiCall call;
        int result;
        FtStatus status;
    };
    // Results of 0 and above are success, including a byte count such as 5. A negative number has
    // to be read together with its call: -5 is an I/O error when searching but a device that
    // cannot be opened when opening. For reads and writes -666 means that the device is
    // unavailable, and so gets a status of its own.
    const Case cases[] = {
        {LibFtdiCall::ReadData, 5, FT_OK},
        {LibFtdiCall::Open, 0, FT_OK},
        {LibFtdiCall::FindAll, -3, FT_INSUFFICIENT_RESOURCES},
        {LibFtdiCall::FindAll, -5, FT_IO_ERROR},
        {LibFtdiCall::GetStrings, -4, FT_DEVICE_NOT_OPENED},
        {LibFtdiCall::GetStrings, -8, FT_IO_ERROR},
        {LibFtdiCall::Open, -5, FT_DEVICE_NOT_OPENED},
        {LibFtdiCall::Open, -8, FT_DEVICE_NOT_OPENED},
        {LibFtdiCall::SetBaudrate, -1, FT_INVALID_BAUD_RATE},
        {LibFtdiCall::SetBaudrate, -2, FT_IO_ERROR},
        {LibFtdiCall::SetLatencyTimer, -1, FT_INVALID_PARAMETER},
        {LibFtdiCall::SetChunksize, -1, FT_INVALID_PARAMETER},
        {LibFtdiCall::SetBitmode, -1, FT_IO_ERROR},
        {LibFtdiCall::ReadData, -666, FT_DEVICE_NOT_OPENED},
        {LibFtdiCall::ReadData, -1, FT_IO_ERROR},
        {LibFtdiCall::WriteData, -666, FT_DEVICE_NOT_OPENED},
        {LibFtdiCall::Close, -1, FT_IO_ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FtStatusFromLibFtdi(c.call, c.result), c.status)
            << static_cast<int>(c.call) << " " << c.result;
    }
}

}  // namespace

#endif  // TARVEL_HAVE_LIBFTDI
