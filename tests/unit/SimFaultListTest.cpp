/*
 * Checks the text list that switches on faults of the simulated board, first its parsing and then
 * the behaviour it causes. ParseSimFaults returns an empty string on success and the message
 * otherwise, and the parsing tests compare the fault fields after both. The behaviour tests set a
 * fault on an open SimHost, use the board through driver calls and look at replies, memory cells
 * and the FLASH busy state. Counted faults are measured in driver writes, so those tests add the
 * writes already made.
 */
#include <gtest/gtest.h>

#include <string>

#include "SimTestHost.h"
#include "sim/SimFaultList.h"

namespace {

using namespace simtest;

// The faults the list can set, and one it cannot, to see it left alone.
struct Set {
    // A count of 0 is allowed in the list, so a fault that is off is -1.
    int silentAfter, failAfter, unplugAfter;
    bool stuck;
};

Set SetOf(const SimFaults& f) {
    return {f.silentAfterWrites, f.failAfterWrites, f.unplugAfterWrites, f.stuckBusy};
}

bool operator==(const Set& a, const Set& b) {
    return a.silentAfter == b.silentAfter && a.failAfter == b.failAfter &&
           a.unplugAfter == b.unplugAfter && a.stuck == b.stuck;
}

TEST(SimFaultList, SetsTheNamedFaultsAndNoOthers) {
    // Faults a case does not name must keep their defaults, -1 and false. The last case names
    // silent-after twice, and the later 3 wins over the 1. reads-fail-after stores N + 1, so
    // 2147483646 becomes 2147483647, the largest 32-bit int.
    const struct {
        const char* list;
        Set expected;
    } cases[] = {
        {"silent-after:40", {40, -1, -1, false}},
        // failAfterWrites names the first Write whose reply is lost.
        {"reads-fail-after:0", {-1, 1, -1, false}},
        {"unplug-after:7,busy-stuck", {-1, -1, 7, true}},
        {"busy-stuck", {-1, -1, -1, true}},
        {"silent-after:1,reads-fail-after:2147483646,silent-after:3", {3, 2147483647, -1, false}},
    };
    for (const auto& c : cases) {
        SimFaults faults;
        faults.replyDelayMs = 5;
        EXPECT_EQ(ParseSimFaults(c.list, faults), "") << c.list;
        EXPECT_TRUE(SetOf(faults) == c.expected) << c.list;
        EXPECT_EQ(faults.replyDelayMs, 5) << c.list;
    }
}

TEST(SimFaultList, RefusesABadSpecAndChangesNothing) {
    const std::string known =
        "; known are silent-after:N, reads-fail-after:N, unplug-after:N, busy-stuck, "
        "flash-worst-case";
    // The limit is one below the largest 32-bit int, which leaves room for the 1 that
    // reads-fail-after adds. The other counts share it.
    const std::string count = ": a whole number from 0 to 2147483646 is needed";
    // A list is taken whole or not at all: "silent-after:3,bogus:1" begins with a valid fault, yet
    // silentAfterWrites must still have its default afterwards. Names are case-sensitive, and a
    // trailing comma counts as an empty fault.
    const struct {
        const char* list;
        std::string message;
    } cases[] = {
        {"", "empty fault in the list \"\""},
        {"busy-stuck,", "empty fault in the list \"busy-stuck,\""},
        {"silent", "unknown fault \"silent\"" + known},
        {"Busy-Stuck", "unknown fault \"Busy-Stuck\"" + known},
        {"silent-after:3,bogus:1", "unknown fault \"bogus\"" + known},
        {"silent-after", "fault \"silent-after\" needs a count: silent-after:N"},
        {"busy-stuck:1", "fault \"busy-stuck\" takes no count"},
        {"unplug-after:", "bad count in \"unplug-after:\"" + count},
        {"unplug-after:-1", "bad count in \"unplug-after:-1\"" + count},
        {"unplug-after:+1", "bad count in \"unplug-after:+1\"" + count},
        {"unplug-after:1x", "bad count in \"unplug-after:1x\"" + count},
        {"reads-fail-after:2147483647", "bad count in \"reads-fail-after:2147483647\"" + count},
        {"silent-after:99999999999", "bad count in \"silent-after:99999999999\"" + count},
    };
    for (const auto& c : cases) {
        SimFaults faults;
        EXPECT_EQ(ParseSimFaults(c.list, faults), c.message) << c.list;
        EXPECT_TRUE(SetOf(faults) == SetOf(SimFaults{})) << c.list;
    }
}

// The exchange after the connection set-up's own write.
std::string After(const SimHost& host, const char* fault, int exchanges) {
    // With one write made while connecting, "silent-after" and 1 exchange give "silent-after:2",
    // so one more write is answered before the fault sets in.
    return std::string(fault) + ":" + std::to_string(host.sim.writeCount() + exchanges);
}

TEST(SimFaultList, SilentAfterHangsTheBoardWritesAndAll) {
    SimHost host;
    host.sim.setSram(0x20, 0x0AAA);
    ASSERT_EQ(ParseSimFaults(After(host, "silent-after", 1), host.sim.faults()), "");
    EXPECT_EQ(host.send({0x81}).size(), 1u);  // the last exchange still answered
    // The driver still accepts the frame, since send expects FT_OK, but the word must not reach
    // the SRAM.
    host.send(writeFrame(kSram, 0x20, 0x1357));
    EXPECT_TRUE(host.send({0x81}).empty());
    // Five seconds later there is still nothing to read, so the reply is lost and not merely late.
    host.clock.advanceMs(5000);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_EQ(host.sim.sram(0x20), 0x0AAA);
}

TEST(SimFaultList, ReadsFailAfterLosesRepliesButWritesLand) {
    SimHost host;
    ASSERT_EQ(ParseSimFaults(After(host, "reads-fail-after", 1), host.sim.faults()), "");
    EXPECT_EQ(host.send({0x81}).size(), 1u);
    // This is what tells the fault from silent-after: the word lands although no reply comes back.
    // The driver calls report no error either, as send expects FT_OK from them.
    host.send(writeFrame(kSram, 0x20, 0x1357));
    EXPECT_TRUE(host.send({0x81}).empty());
    EXPECT_EQ(host.sim.sram(0x20), 0x1357);
}

TEST(SimFaultList, UnplugAfterFailsEveryCallAsForARemovedDevice) {
    SimHost host;
    ASSERT_EQ(ParseSimFaults(After(host, "unplug-after", 1), host.sim.faults()), "");
    // This must be write and not send, because send goes on to ask for the queue status and
    // expects FT_OK, which an unplugged device no longer gives.
    host.write({0x81});  // the last call that reaches the device; its reply is never fetched

    std::uint8_t byte = 0x81;
    std::uint32_t n = 0;
    EXPECT_EQ(host.sim.Write(host.handle, &byte, 1, n), FT_IO_ERROR);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(host.sim.GetQueueStatus(host.handle, n), FT_IO_ERROR);
    EXPECT_EQ(host.sim.Read(host.handle, &byte, 1, n), FT_IO_ERROR);
    EXPECT_EQ(host.sim.SetBitMode(host.handle, 0, 0), FT_IO_ERROR);
    // Close reports the error too, yet the device no longer counts as open afterwards.
    EXPECT_EQ(host.sim.Close(host.handle), FT_IO_ERROR);
    EXPECT_FALSE(host.sim.isOpen());

    // Listing does not depend on the lost handle: the call succeeds and finds no devices, so
    // asking for one by index or name gives FT_DEVICE_NOT_FOUND rather than FT_IO_ERROR.
    EXPECT_EQ(host.sim.ListDevices(n), FT_OK);
    EXPECT_EQ(n, 0u);
    char name[kFtListBufferSize] = {};
    EXPECT_EQ(host.sim.ListDevices(0, name, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_DEVICE_NOT_FOUND);
    FtHandle again = 0;
    EXPECT_EQ(host.sim.OpenEx("Tarvel A", FT_OPEN_BY_DESCRIPTION, again), FT_DEVICE_NOT_FOUND);
}

TEST(SimFaultList, BusyStuckKeepsTheFlashBusyAfterAnErase) {
    SimHost host;
    ASSERT_EQ(ParseSimFaults("busy-stuck", host.sim.faults()), "");
    // A sector erase takes six command cycles: the unlock pair, 80h, the unlock pair again, then
    // 30h at an address in the sector.
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x80}});
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x10000, 0x30}});
    // A minute is far beyond the slowest regular erase, which the next test expects to be over
    // within 15.1 seconds.
    host.clock.advanceMs(60000);
    EXPECT_TRUE(host.sim.flashBusy());
}

TEST(SimFaultList, FlashWorstCaseTakesTheLongestTimes) {
    SimHost host;
    ASSERT_EQ(ParseSimFaults("flash-worst-case", host.sim.faults()), "");
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0xA0}, {0x10000, 0x0123}});
    EXPECT_TRUE(host.sim.flashBusy());
    host.clock.advanceMs(1);  // a word takes 0.36 ms at most
    EXPECT_FALSE(host.sim.flashBusy());
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x555, 0x80}});
    host.cycles({{0x555, 0xAA}, {0x2AA, 0x55}, {0x10000, 0x30}});
    // The two steps bracket the erase time: still busy after 14 seconds, finished by 15.1.
    host.clock.advanceMs(14000);
    EXPECT_TRUE(host.sim.flashBusy());
    host.clock.advanceMs(1100);
    EXPECT_FALSE(host.sim.flashBusy());
}

// Every fault the list knows has its line in the help, name and words lined
// up in their columns.
TEST(SimFaultList, HelpNamesEveryFault) {
    const std::string help = SimFaultHelpText();
    // The entry is matched with its spaces, so a shift of the name column, the word column or the
    // continuation line fails the test.
    EXPECT_NE(help.find("\n                            busy-stuck          the FLASH stays busy "
                        "after a program\n                                                or erase "
                        "command\n"),
              std::string::npos)
        << help;
    // These names need only start in the right column and be followed by a space, which leaves
    // their wording free.
    for (const char* name :
         {"silent-after:N", "reads-fail-after:N", "unplug-after:N", "flash-worst-case"}) {
        EXPECT_NE(help.find("\n                            " + std::string(name) + " "),
                  std::string::npos)
            << name;
    }
    EXPECT_TRUE(help.ends_with("connecting included.\n"));
}

}  // namespace
