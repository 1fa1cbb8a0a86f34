/*
 * Exercises the simulator's driver calls: listing, opening, handles, setup arguments, reset and
 * injected failures. Some tests build a bare SimulatedTarvel on a step clock and open it
 * themselves where needed; the others start from a SimHost, which comes with its device open. They
 * check the returned status and often also the simulator's own accessors, to show what a call did
 * or did not change. One device can be open at a time, so reopening needs a Close first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "SimTestHost.h"

namespace {

using namespace simtest;

TEST(SimulatedTarvelDriver, ListsAttachedDevicesByIndex) {
    StepClock clock;
    SimConfig config;
    const std::string longName(70, 'x');
    config.attached = {{"Tarvel A", "TV01"}, {longName, "S2", false}};
    SimulatedTarvel sim(clock, config);

    std::uint32_t count = 0;
    EXPECT_EQ(sim.ListDevices(count), FT_OK);
    EXPECT_EQ(count, 2u);
    char buffer[kFtListBufferSize];
    // FT_LIST_BY_INDEX makes the first argument a position; the FT_OPEN_BY_ flag picks which text
    // is copied. Both are needed: the index flag alone is refused further down.
    const std::uint32_t bySerial = FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER;
    const std::uint32_t byDescription = FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION;
    EXPECT_EQ(sim.ListDevices(0, buffer, bySerial), FT_OK);
    EXPECT_STREQ(buffer, "TV01");
    EXPECT_EQ(sim.ListDevices(0, buffer, byDescription), FT_OK);
    EXPECT_STREQ(buffer, "Tarvel A");
    // A long text fills the buffer and stays 0-terminated.
    EXPECT_EQ(sim.ListDevices(1, buffer, byDescription), FT_OK);
    EXPECT_EQ(std::strlen(buffer), std::size_t{kFtListBufferSize - 1});
    EXPECT_EQ(sim.ListDevices(2, buffer, byDescription), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(sim.ListDevices(0, buffer, FT_LIST_BY_INDEX), FT_INVALID_PARAMETER);
    EXPECT_EQ(sim.ListDevices(0, nullptr, byDescription), FT_INVALID_PARAMETER);
}

TEST(SimulatedTarvelDriver, OpensTheFirstExactMatch) {
    StepClock clock;
    SimConfig config;
    // The odd device comes first and two devices share a description, so opening "Tarvel A" must
    // yield index 1: neither the first in the list nor the later duplicate.
    config.attached = {{"USB Serial", "X1", false}, {"Tarvel A", "T1"}, {"Tarvel A", "T2"}};
    SimulatedTarvel sim(clock, config);
    FtHandle handle = 0;

    EXPECT_EQ(sim.OpenEx("Tarvel", FT_OPEN_BY_DESCRIPTION, handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(sim.OpenEx(nullptr, FT_OPEN_BY_DESCRIPTION, handle), FT_INVALID_PARAMETER);
    EXPECT_FALSE(sim.isOpen());
    EXPECT_EQ(sim.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_OK);
    EXPECT_EQ(sim.openedDevice(), 1);
    EXPECT_NE(handle, 0u);
    FtHandle second = 0;
    EXPECT_EQ(sim.OpenEx("T2", FT_OPEN_BY_SERIAL_NUMBER, second), FT_DEVICE_NOT_OPENED);

    // The next OpenEx overwrites handle, so the first value is kept to be tried against the second
    // opening.
    const FtHandle old = handle;
    EXPECT_EQ(sim.Close(handle), FT_OK);
    EXPECT_EQ(sim.OpenEx("T2", FT_OPEN_BY_SERIAL_NUMBER, handle), FT_OK);
    EXPECT_EQ(sim.openedDevice(), 2);
    EXPECT_EQ(sim.ResetDevice(old), FT_INVALID_HANDLE);  // an earlier handle stays dead
}

TEST(SimulatedTarvelDriver, NonTarvelDeviceOpensButNeverAnswers) {
    SimConfig config;
    config.attached = {{"USB Serial", "X1", false}};
    SimHost host(config);
    EXPECT_TRUE(host.sim.isOpen());
    EXPECT_TRUE(host.send(readFrame(kSram, 0)).empty());
    EXPECT_TRUE(host.send({0x81, 0x87}).empty());
}

TEST(SimulatedTarvelDriver, CallsOnAHandleThatIsNotOpenFail) {
    StepClock clock;
    SimulatedTarvel sim(clock);
    sim.startWriteLog();
    std::uint32_t n = 0;
    std::uint8_t byte = 0x81;
    // The handle is a parameter so that one list serves both rounds: 0 while nothing is open, then
    // a wrong value while a device is open.
    const std::function<FtStatus(FtHandle)> calls[] = {
        [&](FtHandle h) { return sim.Close(h); },
        [&](FtHandle h) { return sim.ResetDevice(h); },
        [&](FtHandle h) { return sim.SetBaudRate(h, 57600); },
        [&](FtHandle h) { return sim.SetUSBParameters(h, 2048, 0); },
        [&](FtHandle h) { return sim.SetLatencyTimer(h, 10); },
        [&](FtHandle h) { return sim.SetBitMode(h, 0x3B, FT_BITMODE_MPSSE); },
        [&](FtHandle h) { return sim.GetQueueStatus(h, n); },
        [&](FtHandle h) { return sim.Read(h, &byte, 1, n); },
        [&](FtHandle h) { return sim.Write(h, &byte, 1, n); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](0), FT_INVALID_HANDLE);
    }
    FtHandle handle = 0;
    ASSERT_EQ(sim.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, handle), FT_OK);
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        // With a device open, this fails only if the handle's value is compared, not just the open
        // state.
        EXPECT_EQ(calls[i](handle + 1), FT_INVALID_HANDLE);
    }
    EXPECT_TRUE(sim.writtenBytes().empty());
}

TEST(SimulatedTarvelDriver, InjectedFailureReturnsItsStatusAndDoesNothing) {
    // invoke runs with the fault set and may first make other calls to prepare, which still work
    // because faults are set per call name. check runs after the fault is cleared; it is null
    // where no effect is looked at.
    struct Case {
        const char* call;
        std::function<FtStatus(SimHost&)> invoke;
        std::function<void(SimHost&)> check;  // the call had no effect
    };
    const Case cases[] = {
        {"Write",
         [](SimHost& h) {
             std::uint32_t n = 99;
             // Had these two bytes been run, the pin read would have queued one reply byte, which
             // waiting() would count.
             const FtStatus s = h.sim.Write(h.handle, "\x81\x87", 2, n);
             EXPECT_EQ(n, 0u);
             return s;
         },
         [](SimHost& h) {
             EXPECT_TRUE(h.sim.writtenBytes().empty());
             EXPECT_EQ(h.waiting(), 0u);
         }},
        {"GetQueueStatus",
         [](SimHost& h) {
             std::uint32_t n = 0;
             return h.sim.GetQueueStatus(h.handle, n);
         },
         nullptr},
        {"Read",
         [](SimHost& h) {
             h.write({0x81});  // one byte waits
             std::uint8_t b = 0;
             std::uint32_t n = 99;
             const FtStatus s = h.sim.Read(h.handle, &b, 1, n);
             EXPECT_EQ(n, 0u);
             return s;
         },
         [](SimHost& h) { EXPECT_EQ(h.waiting(), 1u); }},
        {"SetBitMode", [](SimHost& h) { return h.sim.SetBitMode(h.handle, 0, 0); },
         [](SimHost& h) { EXPECT_TRUE(h.sim.mpsseEnabled()); }},
        {"Close", [](SimHost& h) { return h.sim.Close(h.handle); },
         [](SimHost& h) { EXPECT_TRUE(h.sim.isOpen()); }},
        {"OpenEx",
         [](SimHost& h) {
             // Without this Close the device from SimHost would still be open, and isOpen() could
             // not tell whether the failed OpenEx had an effect.
             h.sim.Close(h.handle);
             return h.sim.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, h.handle);
         },
         [](SimHost& h) { EXPECT_FALSE(h.sim.isOpen()); }},
        {"ListDevices",
         [](SimHost& h) {
             std::uint32_t n = 0;
             return h.sim.ListDevices(n);
         },
         nullptr},
        {"SetUSBParameters", [](SimHost& h) { return h.sim.SetUSBParameters(h.handle, 2048, 0); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        SimHost host;
        host.sim.startWriteLog();
        // Set after SimHost is built, whose own opening of the device must succeed.
        host.sim.faults().failCall[c.call] = FT_IO_ERROR;
        EXPECT_EQ(c.invoke(host), FT_IO_ERROR);
        host.sim.faults().failCall.clear();
        if (c.check) c.check(host);
    }
}

TEST(SimulatedTarvelDriver, SetupCallsCheckTheirArguments) {
    SimHost host;
    EXPECT_EQ(host.sim.SetUSBParameters(host.handle, 2048, 0), FT_OK);
    // D2XX takes transfer sizes in multiples of 64 bytes: 2048 is 32 of them, 100 falls between
    // one and two.
    EXPECT_EQ(host.sim.SetUSBParameters(host.handle, 100, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(host.sim.SetBaudRate(host.handle, 0), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(host.sim.SetLatencyTimer(host.handle, 10), FT_OK);
    EXPECT_EQ(host.sim.latencyTimer(), 10);
}

TEST(SimulatedTarvelDriver, ResetLeavesTheMpsseModeButKeepsQueuedBytes) {
    SimHost host;
    // The reply to this pin read is left in the queue, so the drain below can tell that the reset
    // did not discard it.
    host.write({0x81});
    EXPECT_EQ(host.sim.ResetDevice(host.handle), FT_OK);
    EXPECT_FALSE(host.sim.mpsseEnabled());
    EXPECT_EQ(host.sim.lowDirection(), 0);
    EXPECT_EQ(host.drain().size(), 1u);
    EXPECT_TRUE(host.send({0x81, 0x87}).empty());  // serial mode: nobody answers

    EXPECT_EQ(host.sim.SetBitMode(host.handle, 0x3B, FT_BITMODE_MPSSE), FT_OK);
    EXPECT_EQ(host.send({0x81, 0x87}).size(), 1u);
}

TEST(SimulatedTarvelDriver, ReleasedPinsAfterDisconnectSequence) {
    SimHost host;
    // 0x80 sets the low pins and 0x82 the high ones, each followed by value and direction;
    // direction 0 turns the pins into inputs. This has to be sent before Close, which invalidates
    // the handle.
    host.send({0x80, 0x00, 0x00, 0x82, 0x00, 0x00});
    EXPECT_EQ(host.sim.lowDirection(), 0);
    EXPECT_EQ(host.sim.highDirection(), 0);
    EXPECT_EQ(host.sim.Close(host.handle), FT_OK);
    EXPECT_FALSE(host.sim.isOpen());
}

}  // namespace
