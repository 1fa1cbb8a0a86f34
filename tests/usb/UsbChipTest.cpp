#include <gtest/gtest.h>

#include <libusb.h>

#include <vector>

#include "StepClock.h"
#include "usbchip/UsbChip.h"
#include "usbchip/UsbChipInPipe.h"
#include "usbchip/UsbChipSpec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kOut = 0x40;
constexpr std::uint8_t kIn = 0xC0;
constexpr std::uint8_t kEndpointAIn = 0x81;
constexpr std::uint8_t kEndpointAOut = 0x02;
constexpr std::uint8_t kEndpointBIn = 0x83;

Bytes Status() {
    return {UsbChipInPipe::kModemStatus, UsbChipInPipe::kLineStatus};
}

Bytes Counting(std::size_t n, std::uint8_t from = 0) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(from + i);
    return bytes;
}

// --- Bulk-in packets ----------------------------------------------------------

TEST(UsbChipInPipe, FullPacketsGoAtOnceAndTheRestWaitsForTheLatencyTimer) {
    StepClock clock;
    UsbChipInPipe pipe(clock);
    pipe.setLatency(10);
    clock.advanceMs(50);  // the timer ran out long ago
    pipe.push(Counting(130), false, 0);

    // Two full packets at once; the 6 bytes left wait for the latency timer,
    // which restarts with every packet sent.
    const Bytes got = pipe.transfer(4096);
    ASSERT_EQ(got.size(), 64u + 64u + 2u + 6u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), Status());
    EXPECT_EQ(Bytes(got.begin() + 2, got.begin() + 64), Counting(62));
    EXPECT_EQ(Bytes(got.begin() + 64, got.begin() + 66), Status());
    EXPECT_EQ(Bytes(got.begin() + 130, got.end()), Counting(6, 124));
    EXPECT_EQ(clock.elapsedMs(), 60);

    // Nothing held: after one more latency period a packet of status bytes.
    EXPECT_EQ(pipe.transfer(4096), Status());
    EXPECT_EQ(clock.elapsedMs(), 70);
}

TEST(UsbChipInPipe, SendImmediateShortensTheWaitToNothing) {
    StepClock clock;
    UsbChipInPipe pipe(clock);
    pipe.setLatency(16);
    pipe.push(Counting(5), true, 5);
    Bytes want = Status();
    for (std::uint8_t b : Counting(5)) want.push_back(b);
    EXPECT_EQ(pipe.transfer(512), want);
    EXPECT_EQ(clock.elapsedMs(), 0);

    // Bytes after the flush wait: only those before it leave at once.
    pipe.push(Counting(3), false, 0);
    pipe.push(Counting(4, 3), true, 1);
    want = Status();
    for (std::uint8_t b : Counting(4)) want.push_back(b);
    EXPECT_EQ(pipe.transfer(512), want);
    EXPECT_EQ(clock.elapsedMs(), 0);
    EXPECT_EQ(pipe.held(), 3u);
}

TEST(UsbChipInPipe, ATransferNeverExceedsItsLengthAndPurgeEmpties) {
    StepClock clock;
    UsbChipInPipe pipe(clock);
    pipe.push(Counting(200), true, 200);
    const Bytes first = pipe.transfer(128);  // room for two packets
    EXPECT_EQ(first.size(), 128u);
    EXPECT_EQ(pipe.held(), 200u - 124u);
    pipe.purge();
    EXPECT_EQ(pipe.held(), 0u);
}

// --- The chip on the USB level ------------------------------------------------

struct Chip {
    explicit Chip(UsbChipSpec setup = {}) : chip((setup.serial = "TV000007", setup), clock, 2) {}

    int control(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                Bytes* data = nullptr, std::uint16_t length = 0) {
        if (data) data->resize(length);
        return chip.control(type, request, value, index, data ? data->data() : nullptr, length);
    }
    int write(const Bytes& bytes) {
        Bytes copy = bytes;
        int done = 0;
        return chip.bulk(kEndpointAOut, copy.data(), static_cast<int>(copy.size()), &done, 1000);
    }
    int read(Bytes& bytes, unsigned char endpoint = kEndpointAIn, int length = 512) {
        bytes.assign(static_cast<std::size_t>(length), 0);
        int done = 0;
        const int result = chip.bulk(endpoint, bytes.data(), length, &done, 5000);
        bytes.resize(static_cast<std::size_t>(done));
        return result;
    }

    StepClock clock;
    UsbChip chip;
};

TEST(UsbChip, DescribesItselfAsAnFT2232C) {
    Chip c;
    const libusb_device_descriptor& d = c.chip.deviceDescriptor();
    EXPECT_EQ(d.idVendor, 0x0403);
    EXPECT_EQ(d.idProduct, 0x6010);
    EXPECT_EQ(d.bcdDevice, 0x0500);
    libusb_config_descriptor* config = UsbChip::NewConfigDescriptor();
    ASSERT_EQ(config->bNumInterfaces, 2);
    const std::uint8_t endpoints[2][2] = {{0x81, 0x02}, {0x83, 0x04}};
    for (int i = 0; i < 2; ++i) {
        const libusb_interface_descriptor& setting = config->interface[i].altsetting[0];
        ASSERT_EQ(setting.bNumEndpoints, 2);
        for (int e = 0; e < 2; ++e) {
            EXPECT_EQ(setting.endpoint[e].bEndpointAddress, endpoints[i][e]);
            EXPECT_EQ(setting.endpoint[e].wMaxPacketSize, 64);
        }
    }
    UsbChip::FreeConfigDescriptor(config);

    unsigned char text[32];
    EXPECT_EQ(c.chip.stringDescriptor(d.iProduct, text, sizeof text), 6);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "Tarvel");
    EXPECT_EQ(c.chip.stringDescriptor(d.iSerialNumber, text, 5), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "TV00");
    EXPECT_EQ(c.chip.stringDescriptor(9, text, sizeof text), LIBUSB_ERROR_PIPE);
}

TEST(UsbChip, AnswersTheRequestsLibftdiSendsAndStallsTheRest) {
    Chip c;
    Bytes data;
    struct Case {
        std::uint8_t type;
        std::uint8_t request;
        std::uint16_t value;
        std::uint16_t index;
        std::uint16_t length;
        int result;
    };
    const Case cases[] = {
        {kOut, 0x00, 0, 1, 0, 0},                  // reset channel A
        {kOut, 0x00, 1, 2, 0, 0},                  // purge B's receive buffer
        {kOut, 0x00, 7, 1, 0, LIBUSB_ERROR_PIPE},  // no such reset
        {kOut, 0x03, 0x4138, 0, 0, 0},             // baud rate; wIndex 0 is channel A
        {kOut, 0x09, 10, 1, 0, 0},                 // latency timer
        {kOut, 0x09, 0, 1, 0, LIBUSB_ERROR_PIPE},  // the timer runs from 1 ms
        {kIn, 0x0A, 0, 1, 1, 1},                   // read the latency timer back
        {kOut, 0x0B, 0x023B, 1, 0, 0},             // MPSSE, mask 3B
        {kIn, 0x05, 0, 1, 2, 2},                   // modem status
        {kIn, 0x90, 0, 0, 2, 2},                   // the missing EEPROM reads blank
        {kOut, 0x05, 0, 1, 0, LIBUSB_ERROR_PIPE},  // a read request sent as a write
        {kOut, 0x0B, 0, 3, 0, LIBUSB_ERROR_PIPE},  // there is no channel C
        {kOut, 0x42, 0, 1, 0, LIBUSB_ERROR_PIPE},  // unknown request
        {0x00, 0x09, 0, 0, 0, LIBUSB_ERROR_PIPE},  // a standard request
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "request " << int(k.request) << " value " << k.value);
        EXPECT_EQ(c.control(k.type, k.request, k.value, k.index, &data, k.length), k.result);
    }
    c.control(kIn, 0x0A, 0, 1, &data, 1);
    EXPECT_EQ(data, Bytes{10});
    c.control(kIn, 0x05, 0, 1, &data, 2);
    EXPECT_EQ(data, Status());
}

TEST(UsbChip, ChannelAsMpsseAnswersThroughTheSimulatedTarvel) {
    Chip c;
    Bytes got;
    // Outside the MPSSE the bytes go nowhere: after the latency timer only
    // status comes back.
    ASSERT_EQ(c.write({0x81, 0x87}), 0);
    ASSERT_EQ(c.read(got), 0);
    EXPECT_EQ(got, Status());

    ASSERT_EQ(c.control(kOut, 0x0B, 0x023B, 1), 0);
    ASSERT_EQ(c.write({0x80, 0x1A, 0x3B, 0x81, 0x87}), 0);
    const long before = c.clock.elapsedMs();
    ASSERT_EQ(c.read(got), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2] & 0x3B, 0x1A);  // the outputs read back as set
    EXPECT_EQ(c.clock.elapsedMs(), before) << "a send immediate does not wait";
    // A bad opcode is answered with FA and the opcode, as the chip does.
    ASSERT_EQ(c.write({0xAB, 0x87}), 0);
    ASSERT_EQ(c.read(got), 0);
    EXPECT_EQ(got, (Bytes{0x31, 0x60, 0xFA, 0xAB}));
    // Channel B has nothing attached.
    ASSERT_EQ(c.read(got, kEndpointBIn), 0);
    EXPECT_EQ(got, Status());
}

TEST(UsbChip, Faults) {
    {  // No permission: opening is refused.
        UsbChipSpec setup;
        setup.noAccess = true;
        Chip c(setup);
        EXPECT_EQ(c.chip.open(), LIBUSB_ERROR_ACCESS);
    }
    {  // Unplugged after two writes: every call fails from then on.
        UsbChipSpec setup;
        setup.unplugAfter = 2;
        Chip c(setup);
        EXPECT_EQ(c.chip.open(), 0);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_FALSE(c.chip.present());
        Bytes got;
        EXPECT_EQ(c.read(got), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_EQ(c.control(kOut, 0x09, 10, 1), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_EQ(c.chip.open(), LIBUSB_ERROR_NO_DEVICE);
    }
    {  // A stalled channel A; B goes on.
        UsbChipSpec setup;
        setup.stallAfter = 1;
        Chip c(setup);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), LIBUSB_ERROR_PIPE);
        Bytes got;
        EXPECT_EQ(c.read(got), LIBUSB_ERROR_PIPE);
        EXPECT_EQ(c.read(got, kEndpointBIn), 0);
    }
    {  // Reads time out, after a short wait rather than the whole time-out.
        UsbChipSpec setup;
        setup.timeoutAfter = 0;
        Chip c(setup);
        Bytes got;
        EXPECT_EQ(c.read(got), LIBUSB_ERROR_TIMEOUT);
        EXPECT_TRUE(got.empty());
        EXPECT_LE(c.clock.elapsedMs(), 100);
    }
}

TEST(UsbChipSpec, ReadsChipsFromTheEnvironmentText) {
    std::vector<UsbChipSpec> chips;
    ASSERT_EQ(
        ParseUsbChipSpecs("serial=A1,image=/t/a.img;no-access,unplug-after:7,product=Other", chips),
        "");
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].serial, "A1");
    EXPECT_EQ(chips[0].image, "/t/a.img");
    EXPECT_EQ(chips[0].product, "Tarvel");
    EXPECT_EQ(chips[1].serial, "TV000002");
    EXPECT_TRUE(chips[1].noAccess);
    EXPECT_EQ(chips[1].unplugAfter, 7);
    EXPECT_EQ(chips[1].product, "Other");
    EXPECT_EQ(ParseUsbChipSpecs("", chips), "");
    EXPECT_TRUE(chips.empty());
    EXPECT_NE(ParseUsbChipSpecs("stall-after:x", chips), "");
    EXPECT_NE(ParseUsbChipSpecs("serial=A;bogus", chips), "");
}

}  // namespace
