#include <gtest/gtest.h>

#include <libusb.h>

#include <filesystem>
#include <vector>

#include "IniTempDir.h"
#include "usbchip/UsbChip.h"
#include "usbchip/UsbChipDescriptors.h"
#include "usbchip/UsbChipEeprom.h"
#include "usbchip/UsbChipSpec.h"
#include "usbchip/UsbHostController.h"
#include "usbchip/VirtualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kOut = 0x40;
constexpr std::uint8_t kIn = 0xC0;
constexpr std::uint8_t kStandardIn = 0x80;
constexpr std::uint8_t kEndpointAIn = 0x81;
constexpr std::uint8_t kEndpointAOut = 0x02;
constexpr std::uint8_t kEndpointBIn = 0x83;

Bytes Status() {
    return {UsbChipChannel::kModemStatus, UsbChipChannel::kLineStatus};
}

double Ms(Clock::TimePoint::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One chip on the emulated host controller, driven as libusb drives it.
struct Bus {
    explicit Bus(UsbChipSpec setup = {})
        : chip((setup.serial = setup.serial.empty() ? "TV000007" : setup.serial, setup), 2),
          host(clock, {&chip}) {}

    struct Transfer {
        libusb_transfer t{};
        Bytes data;
        int done = 0;
    };
    // done: the transfer's place among the callbacks that ran.
    static void LIBUSB_CALL Done(libusb_transfer* t) {
        static int callbacks = 0;
        *static_cast<int*>(t->user_data) = ++callbacks;
    }

    // Submits a bulk transfer without waiting; the caller keeps it alive.
    int submit(Transfer& x, unsigned char endpoint, unsigned timeoutMs = 5000) {
        libusb_fill_bulk_transfer(&x.t, nullptr, endpoint, x.data.data(),
                                  static_cast<int>(x.data.size()), Done, &x.done, timeoutMs);
        return host.submit(&x.t, chip);
    }
    // Runs the bus and the callbacks until x has ended.
    void wait(Transfer& x) {
        while (!x.done) {
            if (!host.run(Clock::TimePoint::max(), true)) host.cancel(&x.t);
            host.deliver();
        }
    }
    int sync(unsigned char endpoint, Bytes& data, unsigned timeoutMs = 5000) {
        Transfer x;
        x.data = data;
        const int submitted = submit(x, endpoint, timeoutMs);
        if (submitted != 0) return submitted;
        wait(x);
        data.assign(x.data.begin(), x.data.begin() + x.t.actual_length);
        return x.t.status == LIBUSB_TRANSFER_COMPLETED ? 0 : -100 - x.t.status;
    }
    int write(const Bytes& bytes, unsigned timeoutMs = 5000) {
        Bytes copy = bytes;
        return sync(kEndpointAOut, copy, timeoutMs);
    }
    int read(Bytes& bytes, unsigned char endpoint = kEndpointAIn, int length = 512) {
        bytes.assign(static_cast<std::size_t>(length), 0);
        return sync(endpoint, bytes);
    }
    int control(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                Bytes* data = nullptr, std::uint16_t length = 0) {
        if (data) data->resize(length);
        const int result =
            chip.control(type, request, value, index, data ? data->data() : nullptr, length);
        if (data && result >= 0) data->resize(static_cast<std::size_t>(result));
        return result;
    }
    void mpsse() { ASSERT_EQ(control(kOut, 0x0B, 0x0200, 1), 0); }

    VirtualClock clock;
    UsbChip chip;
    UsbHostController host;
};

constexpr int kTimedOut = -100 - LIBUSB_TRANSFER_TIMED_OUT;

// --- Descriptors and requests -------------------------------------------------

TEST(UsbChip, DescribesItselfAsAnFT2232C) {
    Bus c;
    const libusb_device_descriptor& d = c.chip.deviceDescriptor();
    EXPECT_EQ(d.idVendor, 0x0403);
    EXPECT_EQ(d.idProduct, 0x6010);
    EXPECT_EQ(d.bcdDevice, 0x0500);
    libusb_config_descriptor* config = usbchip::NewConfigDescriptor();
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
    usbchip::FreeConfigDescriptor(config);

    unsigned char text[32];
    EXPECT_EQ(c.chip.stringDescriptor(d.iProduct, text, sizeof text), 6);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "Tarvel");
    EXPECT_EQ(c.chip.stringDescriptor(d.iSerialNumber, text, 5), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "TV00");
    EXPECT_EQ(c.chip.stringDescriptor(9, text, sizeof text), LIBUSB_ERROR_PIPE);

    // The same over standard GET_DESCRIPTOR requests, as lsusb asks.
    Bytes got;
    ASSERT_EQ(c.control(kStandardIn, 6, 0x0100, 0, &got, 18), 18);
    EXPECT_EQ(got[0], 18);
    EXPECT_EQ(got[8] | got[9] << 8, 0x0403);
    ASSERT_EQ(c.control(kStandardIn, 6, 0x0200, 0, &got, 255), 9 + 2 * (9 + 7 + 7));
    EXPECT_EQ(got[2] | got[3] << 8, 55);
    ASSERT_EQ(c.control(kStandardIn, 6, 0x0300, 0, &got, 255), 4);
    EXPECT_EQ(got, (Bytes{4, 3, 0x09, 0x04}));
    ASSERT_EQ(c.control(kStandardIn, 6, 0x0302, 0x0409, &got, 255), 14);
    EXPECT_EQ(got[2], 'T');
    EXPECT_EQ(got[3], 0);
    ASSERT_EQ(c.control(kStandardIn, 0, 0, 0, &got, 2), 2);  // GET_STATUS
    EXPECT_EQ(got, (Bytes{0, 0}));
    // A full-speed device has no device qualifier; no BOS either.
    EXPECT_EQ(c.control(kStandardIn, 6, 0x0600, 0, &got, 10), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(c.control(kStandardIn, 6, 0x0F00, 0, &got, 5), LIBUSB_ERROR_PIPE);
}

TEST(UsbChip, AnswersTheRequestsLibftdiSendsAndStallsTheRest) {
    Bus c;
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
        {kIn, 0x90, 0, 0, 2, 2},                   // EEPROM word 0
        {kIn, 0x90, 0, 0x43, 2, 2},                // EEPROM word 43h (a chip id read)
        {kOut, 0x05, 0, 1, 0, LIBUSB_ERROR_PIPE},  // a read request sent as a write
        {kOut, 0x0B, 0, 3, 0, LIBUSB_ERROR_PIPE},  // there is no channel C
        {kOut, 0x42, 0, 1, 0, LIBUSB_ERROR_PIPE},  // unknown request
        {0x21, 0x09, 0, 0, 0, LIBUSB_ERROR_PIPE},  // a class request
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

TEST(UsbChipEeprom, HoldsTheChipsIdentityWithAValidChecksumAndWrapsAt64Words) {
    Bus c;
    std::array<std::uint16_t, UsbChipEeprom::kWords> words{};
    Bytes bytes;
    for (std::uint16_t w = 0; w < 128; ++w) {
        Bytes data;
        ASSERT_EQ(c.control(kIn, 0x90, 0, w, &data, 2), 2);
        const auto word = static_cast<std::uint16_t>(data[0] | data[1] << 8);
        if (w < UsbChipEeprom::kWords) {
            words[w] = word;
            bytes.insert(bytes.end(), data.begin(), data.end());
        } else {
            EXPECT_EQ(word, words[w - UsbChipEeprom::kWords]) << "a 93C46 wraps at word " << w;
        }
    }
    EXPECT_EQ(words[1], 0x0403);
    EXPECT_EQ(words[2], 0x6010);
    EXPECT_EQ(words[3], 0x0500);
    EXPECT_EQ(words[63], UsbChipEeprom::Checksum(words));
    // The product string, where its offset points.
    const std::size_t at = bytes[0x10] & 0x7F;
    ASSERT_EQ(bytes[0x11], 2 + 2 * 6);
    ASSERT_EQ(bytes[at + 1], 0x03);
    std::string product;
    for (std::size_t i = 0; i < 6; ++i) product += static_cast<char>(bytes[at + 2 + 2 * i]);
    EXPECT_EQ(product, "Tarvel");
}

// --- Packets, buffers and time ----------------------------------------------

TEST(UsbChip, ShortPacketsWaitForTheLatencyTimerUnlessASendImmediateReleasesThem) {
    Bus c;
    Bytes got;
    // Outside the MPSSE the bytes go nowhere: after the latency timer only
    // status comes back.
    ASSERT_EQ(c.write({0x81, 0x87}), 0);
    c.clock.advanceTo(c.clock.now() + std::chrono::milliseconds(1));
    auto before = c.clock.now();
    ASSERT_EQ(c.read(got), 0);
    EXPECT_EQ(got, Status());
    EXPECT_GE(Ms(c.clock.now() - before), 14.0) << "the 16 ms timer counts from the last packet";

    c.mpsse();
    ASSERT_EQ(c.write({0x80, 0x1A, 0x3B, 0x81}), 0);
    before = c.clock.now();
    ASSERT_EQ(c.read(got), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2] & 0x3B, 0x1A);  // the outputs read back as set
    EXPECT_GE(Ms(c.clock.now() - before), 15.0) << "no send immediate: the timer";

    ASSERT_EQ(c.write({0x81, 0x87}), 0);
    before = c.clock.now();
    ASSERT_EQ(c.read(got), 0);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_LE(Ms(c.clock.now() - before), 2.0) << "a send immediate does not wait";
    // A bad opcode is answered with FA and the opcode, as the chip does.
    ASSERT_EQ(c.write({0xAB, 0x87}), 0);
    ASSERT_EQ(c.read(got), 0);
    EXPECT_EQ(got, (Bytes{0x31, 0x60, 0xFA, 0xAB}));
    // Channel B has nothing attached.
    ASSERT_EQ(c.read(got, kEndpointBIn), 0);
    EXPECT_EQ(got, Status());
}

// 512 reply bytes asked for, then more commands than the receive buffer holds.
Bytes ReadThenPinSets(int pinSets) {
    Bytes bytes{0x20, 0xFF, 0x01};  // clock 512 bytes in
    for (int i = 0; i < pinSets; ++i) bytes.insert(bytes.end(), {0x80, 0x00, 0x0B});
    bytes.push_back(0x87);
    return bytes;
}

TEST(UsbChip, AWriteStallsWhileItsRepliesFillTheTransmitBufferAndNobodyReads) {
    Bus c;
    c.mpsse();
    const Bytes commands = ReadThenPinSets(1300);  // 3,904 bytes
    Bytes copy = commands;
    Bus::Transfer write;
    write.data = commands;
    ASSERT_EQ(c.submit(write, kEndpointAOut, 1000), 0);
    c.wait(write);
    EXPECT_EQ(write.t.status, LIBUSB_TRANSFER_TIMED_OUT);
    // 128 reply bytes fit; then the MPSSE stops and the 384-byte receive
    // buffer fills: the rest of the write is refused.
    EXPECT_LT(write.t.actual_length, 3 + 384 + 64);
    EXPECT_GE(write.t.actual_length, 384);
    // Reading lets everything go on.
    Bytes reply;
    int total = 0;
    while (total < 512) {
        Bytes got;
        ASSERT_EQ(c.read(got, kEndpointAIn, 4096), 0);
        total += static_cast<int>(got.size()) - 2 * static_cast<int>((got.size() + 63) / 64);
    }
    EXPECT_EQ(total, 512);
}

TEST(UsbChip, AWriteWithAReadInFlightCompletesAndTheReplyArrivesInOrder) {
    Bus c;
    c.mpsse();
    Bus::Transfer read;
    read.data.assign(4096, 0);
    ASSERT_EQ(c.submit(read, kEndpointAIn), 0);
    Bus::Transfer write;
    write.data = ReadThenPinSets(1300);
    const auto start = c.clock.now();
    ASSERT_EQ(c.submit(write, kEndpointAOut, 1000), 0);
    c.wait(write);
    EXPECT_EQ(write.t.status, LIBUSB_TRANSFER_COMPLETED);
    EXPECT_EQ(write.t.actual_length, static_cast<int>(write.data.size()));
    c.wait(read);
    EXPECT_EQ(read.t.status, LIBUSB_TRANSFER_COMPLETED);
    // 512 bytes in packets of 62, the last one short.
    EXPECT_EQ(read.t.actual_length, 512 + 2 * 9);
    // Shifting 4,096 bits at 6 MHz takes 0.68 ms, moving 3,904 + 530 bytes
    // 70 packets of at most 19 a frame: at least 4 frames.
    EXPECT_GE(Ms(c.clock.now() - start), 3.5);
    EXPECT_LE(Ms(c.clock.now() - start), 12.0);
}

// A command may end in one write and go on in the next: the MPSSE waits for
// the rest, whichever byte the first write ended on.
TEST(UsbChip, ACommandSplitAcrossWritesRunsWhenItsLastByteArrives) {
    const Bytes commands{0x80, 0x1A, 0x3B, 0x24, 0x01, 0x00, 0x87};  // pins, then 2 bytes in
    for (std::size_t split = 1; split < commands.size(); ++split) {
        Bus c;
        c.mpsse();
        ASSERT_EQ(c.write(Bytes(commands.begin(), commands.begin() + split)), 0) << split;
        ASSERT_EQ(c.write(Bytes(commands.begin() + split, commands.end())), 0) << split;
        Bytes got;
        ASSERT_EQ(c.read(got), 0) << split;
        EXPECT_EQ(got.size(), 4u) << split;
    }
}

TEST(UsbChip, TransfersOnOneEndpointEndInTheOrderTheyWereSubmitted) {
    Bus c;
    c.mpsse();
    Bus::Transfer reads[3];
    for (Bus::Transfer& r : reads) {
        r.data.assign(64, 0);
        ASSERT_EQ(c.submit(r, kEndpointAIn), 0);
    }
    Bus::Transfer write;
    write.data = ReadThenPinSets(0);  // 512 bytes: the three reads fill up
    ASSERT_EQ(c.submit(write, kEndpointAOut), 0);
    c.host.run(c.clock.now() + std::chrono::milliseconds(5), false);
    EXPECT_EQ(reads[0].done, 0) << "callbacks run only in event handling";
    EXPECT_EQ(c.host.deliver(), 4);
    for (int i = 0; i < 3; ++i) {  // the write ended first
        EXPECT_EQ(reads[i].done, write.done + 1 + i);
        EXPECT_EQ(reads[i].t.actual_length, 64);
    }
}

TEST(UsbChip, BadTransfersGetTheErrorsLibusbGives) {
    Bus c;
    Bus::Transfer x;
    x.data.assign(64, 0);
    EXPECT_EQ(c.submit(x, 0x85), LIBUSB_ERROR_IO) << "no such endpoint";
    x.t.type = LIBUSB_TRANSFER_TYPE_INTERRUPT;
    EXPECT_EQ(c.host.submit(&x.t, c.chip), LIBUSB_ERROR_INVALID_PARAM);
    libusb_fill_bulk_transfer(&x.t, nullptr, kEndpointAIn, x.data.data(), -1, nullptr, nullptr, 0);
    EXPECT_EQ(c.host.submit(&x.t, c.chip), LIBUSB_ERROR_INVALID_PARAM);
    x.t.length = 17 * 1024 * 1024;
    EXPECT_EQ(c.host.submit(&x.t, c.chip), LIBUSB_ERROR_NO_MEM);
    EXPECT_EQ(c.host.cancel(&x.t), LIBUSB_ERROR_NOT_FOUND) << "not in flight";

    ASSERT_EQ(c.submit(x, kEndpointAIn), 0);
    EXPECT_EQ(c.submit(x, kEndpointAIn), LIBUSB_ERROR_BUSY) << "already in flight";
    EXPECT_EQ(c.host.cancel(&x.t), 0);
    c.wait(x);
    EXPECT_EQ(x.t.status, LIBUSB_TRANSFER_CANCELLED);

    // A zero-length read meets at least the two status bytes: babble.
    Bytes none;
    EXPECT_EQ(c.sync(kEndpointAIn, none), -100 - LIBUSB_TRANSFER_OVERFLOW);
    // A control transfer whose buffer cannot hold its setup packet.
    Bus::Transfer control;
    control.data.assign(LIBUSB_CONTROL_SETUP_SIZE, 0);
    libusb_fill_control_transfer(&control.t, nullptr, control.data.data(), nullptr, nullptr, 0);
    control.t.length = 4;
    EXPECT_EQ(c.host.submit(&control.t, c.chip), LIBUSB_ERROR_INVALID_PARAM);
}

TEST(UsbChip, Faults) {
    {  // No permission: opening is refused.
        UsbChipSpec setup;
        setup.noAccess = true;
        Bus c(setup);
        EXPECT_EQ(c.chip.open(), LIBUSB_ERROR_ACCESS);
    }
    {  // Unplugged after two writes: every call fails from then on.
        UsbChipSpec setup;
        setup.unplugAfter = 2;
        Bus c(setup);
        EXPECT_EQ(c.chip.open(), 0);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), -100 - LIBUSB_TRANSFER_NO_DEVICE);
        EXPECT_FALSE(c.chip.present());
        Bytes got;
        EXPECT_EQ(c.read(got), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_EQ(c.control(kOut, 0x09, 10, 1), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_EQ(c.chip.open(), LIBUSB_ERROR_NO_DEVICE);
    }
    {  // A stalled channel A; B goes on.
        UsbChipSpec setup;
        setup.stallAfter = 1;
        Bus c(setup);
        EXPECT_EQ(c.write({0x85}), 0);
        EXPECT_EQ(c.write({0x85}), -100 - LIBUSB_TRANSFER_STALL);
        Bytes got;
        EXPECT_EQ(c.read(got), -100 - LIBUSB_TRANSFER_STALL);
        EXPECT_EQ(c.read(got, kEndpointBIn), 0);
    }
    {  // Reads time out after their whole time-out, on the virtual clock.
        UsbChipSpec setup;
        setup.timeoutAfter = 0;
        Bus c(setup);
        Bytes got(512);
        const auto before = c.clock.now();
        EXPECT_EQ(c.sync(kEndpointAIn, got, 5000), kTimedOut);
        EXPECT_TRUE(got.empty());
        EXPECT_NEAR(Ms(c.clock.now() - before), 5000.0, 2.0);
    }
}

TEST(UsbChip, ChannelAIsOneProgramsAtATimeAndAnUnreadableImageIsNeverBlank) {
    const IniTempDir dir;
    UsbChipSpec setup;
    setup.image = dir.File("tarvel.img");
    Bus first(setup);
    Bus second(setup);  // the same chip, seen from another program
    int me = 0, other = 0;
    ASSERT_EQ(first.chip.claim(0, &me), 0);
    EXPECT_EQ(second.chip.open(), 0) << "opening works; claiming does not";
    EXPECT_EQ(second.chip.claim(0, &other), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(second.chip.claim(1, &other), 0) << "channel B is free";
    // Letting go saves the image and frees the channel for the other.
    ASSERT_EQ(first.chip.release(0, &me), 0);
    EXPECT_GT(std::filesystem::file_size(setup.image), 1000u);
    EXPECT_EQ(second.chip.claim(0, &other), 0);
    EXPECT_EQ(first.chip.claim(0, &me), LIBUSB_ERROR_BUSY);
    ASSERT_EQ(second.chip.release(0, &other), 0);

    std::filesystem::resize_file(setup.image, 100);  // no image any more
    Bus damaged(setup);
    EXPECT_EQ(damaged.chip.open(), LIBUSB_ERROR_IO);
    EXPECT_EQ(damaged.chip.claim(0, &me), LIBUSB_ERROR_IO);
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
    ASSERT_EQ(ParseUsbChipSpecs("flash-times=worst;flash-times=typical;serial=C", chips), "");
    EXPECT_EQ(chips[0].flashTimes, &kWorstFlashTimes);
    EXPECT_EQ(chips[1].flashTimes, &kTypicalFlashTimes);
    EXPECT_EQ(chips[2].flashTimes, nullptr);
    EXPECT_NE(ParseUsbChipSpecs("flash-times=slow", chips), "");
    EXPECT_NE(ParseUsbChipSpecs("stall-after:x", chips), "");
    EXPECT_NE(ParseUsbChipSpecs("serial=A;bogus", chips), "");
}

}  // namespace
