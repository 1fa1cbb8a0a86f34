/*
 * Checks how one Tarvel is picked among the attached devices and how the result is put into words.
 * A connection test fills a ListingDriver with entries, may set a choice, and calls ConnectDevice
 * on the manager of a fresh Bench. The result is then read from three places: LastDiscovery for
 * the outcome, the driver's calls for what was opened and how, and the connection for the texts
 * left behind. The message test skips the device and fills a Discovery by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceChoice.h"
#include "device/DeviceLink.h"

namespace {

// A driver that lists what a test sets and records how it is opened; every
// other call succeeds without doing anything.
class ListingDriver final : public FtDriver {
  public:
    struct Entry {
        std::string description;  // empty: cannot be read
        std::string serial;
    };
    std::vector<Entry> entries;
    std::vector<FtDeviceInfo> infos;
    std::vector<std::string> calls;

    FtStatus ListDevices(std::uint32_t& count) override {
        count = static_cast<std::uint32_t>(entries.size());
        return FT_OK;
    }
    // The flag picks which of the two texts is read, and an empty one fails on its own, so an
    // entry can have a serial number and no description. An index past the list throws from at()
    // instead of returning a status.
    FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) override {
        const Entry& e = entries.at(index);
        const std::string& text = (flags & FT_OPEN_BY_DESCRIPTION) ? e.description : e.serial;
        if (text.empty()) return FT_DEVICE_NOT_OPENED;
        std::snprintf(buffer, kFtListBufferSize, "%s", text.c_str());
        return FT_OK;
    }
    // Recorded so that a test can tell whether the details were asked for at all.
    FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) override {
        calls.push_back("GetDeviceInfoList");
        devices = infos;
        return FT_OK;
    }
    // A flag other than the serial number one is recorded as a description, which gives "serial
    // TV02A" or "description Tarvel A". Opening succeeds even for a name that is not in entries.
    FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) override {
        calls.push_back(
            std::string(flags == FT_OPEN_BY_SERIAL_NUMBER ? "serial " : "description ") + arg);
        handle = 1;
        return FT_OK;
    }
    FtStatus Close(FtHandle) override { return FT_OK; }
    FtStatus ResetDevice(FtHandle) override { return FT_OK; }
    FtStatus SetBaudRate(FtHandle, std::uint32_t) override { return FT_OK; }
    FtStatus SetUSBParameters(FtHandle, std::uint32_t, std::uint32_t) override { return FT_OK; }
    FtStatus SetLatencyTimer(FtHandle, std::uint8_t) override { return FT_OK; }
    FtStatus SetBitMode(FtHandle, std::uint8_t, std::uint8_t) override { return FT_OK; }
    FtStatus GetQueueStatus(FtHandle, std::uint32_t& rx) override { return rx = 0, FT_OK; }
    FtStatus Read(FtHandle, void*, std::uint32_t, std::uint32_t& got) override {
        return got = 0, FT_OK;
    }
    FtStatus Write(FtHandle, const void*, std::uint32_t count, std::uint32_t& done) override {
        return done = count, FT_OK;
    }
};

FtDeviceInfo Info(std::uint16_t product, std::string openProblem, bool stringsRead) {
    FtDeviceInfo info;
    info.vendorId = 0x0403;
    info.productId = product;
    info.openProblem = std::move(openProblem);
    info.stringsRead = stringsRead;
    return info;
}

const ChoiceWords kWords{"Choose with X", "try again"};

// link is built from the three members before it, so it must stay last: members are built in this
// order and destroyed in reverse.
struct Bench {
    StepClock clock;
    ListingDriver driver;
    ScriptedUi ui;
    DeviceLink link{driver, clock, ui};
};

// Two Tarvels with two channels each and another device between them, so a place in the found list
// differs from the place in the driver's list: TV02A is entry 3 here but tarvels[1] in the result.
const std::vector<ListingDriver::Entry> kTwoTarvels = {
    {"Tarvel A", "TV01A"}, {"Tarvel B", "TV01B"}, {"USB Serial", "S1"},
    {"Tarvel A", "TV02A"}, {"Tarvel B", "TV02B"},
};

TEST(DeviceChoice, ATarvelIsChannelAOrASingleChannel) {
    for (const char* yes : {"Tarvel A", "Tarvel", "Tarvel 2 A", "TarvelX"}) {
        EXPECT_TRUE(IsTarvelChannel(yes)) << yes;
    }
    // "My Tarvel A" and "tarvel A" show that the word must come first and in this exact case.
    for (const char* no : {"Tarvel B", "Tarvel D", "My Tarvel A", "", "tarvel A"}) {
        EXPECT_FALSE(IsTarvelChannel(no)) << no;
    }
    EXPECT_TRUE(MatchesChoice("TV01A", "TV01"));
    EXPECT_TRUE(MatchesChoice("TV01A", "TV01A"));
    // Only the channel letter may be left off: TV01 stands for TV01A, while TV0 is two characters
    // short. An empty choice matches nothing.
    EXPECT_FALSE(MatchesChoice("TV01A", "TV0"));
    EXPECT_FALSE(MatchesChoice("TV01A", ""));
}

TEST(DeviceChoice, DiscoveryAmongSeveralTarvels) {
    struct Case {
        const char* name;
        std::string choice;
        bool opens;
        Discovery::Outcome outcome;
        std::vector<std::string> calls;
        std::string serialNumber;  // of the connection afterwards
    };
    // TV02B is the serial number of the last entry in kTwoTarvels. The cases that open nothing
    // expect it in the connection, so a serial number there does not mean that a device is open.
    const Case cases[] = {
        {"no choice: none is used", "", false, Discovery::Outcome::Several, {}, "TV02B"},
        {"the chip's serial number",
         "TV02",
         true,
         Discovery::Outcome::Opened,
         {"serial TV02A"},
         "TV02A"},
        {"the listed serial number",
         "TV01A",
         true,
         Discovery::Outcome::Opened,
         {"serial TV01A"},
         "TV01A"},
        {"channel B is no Tarvel", "TV01B", false, Discovery::Outcome::ChoiceMissing, {}, "TV02B"},
        {"not attached", "TV09", false, Discovery::Outcome::ChoiceMissing, {}, "TV02B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.driver.entries = kTwoTarvels;
        b.link.manager.SetChoice(c.choice);
        EXPECT_EQ(b.link.manager.ConnectDevice(), c.opens);
        const Discovery& found = b.link.manager.LastDiscovery();
        EXPECT_EQ(found.outcome, c.outcome);
        // An ASSERT, because the next check indexes tarvels[1].
        ASSERT_EQ(found.tarvels.size(), 2u);
        EXPECT_EQ(found.tarvels[1].serialNumber, "TV02A");
        EXPECT_EQ(b.driver.calls, c.calls);
        EXPECT_EQ(b.link.connection.SerialNumber, c.serialNumber);
        EXPECT_TRUE(b.ui.events.empty());
    }
}

TEST(DeviceChoice, OneTarvelWithoutAChoiceOpensByDescription) {
    Bench b;
    // Channel B does not count as a second Tarvel, so no choice is needed here.
    b.driver.entries = {{"Tarvel A", "TV01A"}, {"Tarvel B", "TV01B"}};
    EXPECT_TRUE(b.link.manager.ConnectDevice());
    EXPECT_EQ(b.driver.calls, std::vector<std::string>{"description Tarvel A"});
    EXPECT_EQ(b.link.connection.Description, "Tarvel A");
    EXPECT_EQ(b.link.connection.SerialNumber, "TV01A");
}

TEST(DeviceChoice, AControllerThatCannotBeReadIsReportedOnlyWhenItIsATarvelsKind) {
    struct Case {
        FtDeviceInfo info;
        Discovery::Outcome outcome;
        std::string problem;
    };
    // Product 0x6010 counts as a possible Tarvel and 0x6001 does not, even with the same open
    // problem. A non-empty open problem is quoted in the text; an empty one gives the text about
    // the unread strings.
    const Case cases[] = {
        {Info(0x6010, "no permission", false), Discovery::Outcome::NoAccess,
         "it cannot be opened (no permission)"},
        {Info(0x6010, "", false), Discovery::Outcome::NoAccess,
         "its name and serial number cannot be read"},
        {Info(0x6001, "no permission", false), Discovery::Outcome::NoTarvel, ""},
    };
    for (const Case& c : cases) {
        Bench b;
        // One device is counted but both of its texts fail to read, which is what makes
        // ConnectDevice ask for the details.
        b.driver.entries = {{"", ""}};
        b.driver.infos = {c.info};
        EXPECT_FALSE(b.link.manager.ConnectDevice());
        const Discovery& found = b.link.manager.LastDiscovery();
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.accessProblem, c.problem);
        EXPECT_EQ(b.driver.calls, std::vector<std::string>{"GetDeviceInfoList"});
        EXPECT_EQ(b.link.connection.Description, "");
    }
    // Readable devices need no details.
    Bench none;
    none.driver.entries = {{"USB Serial", "S1"}};
    EXPECT_FALSE(none.link.manager.ConnectDevice());
    EXPECT_TRUE(none.driver.calls.empty());
}

TEST(DeviceChoice, MessagesSayWhatWasFoundAndWhatToDo) {
    // One Discovery is carried through all the steps, so fields set earlier stay filled and the
    // outcome decides which of them the message uses.
    Discovery d;
    d.tarvels = {{"Tarvel A", "TV01A"}, {"Tarvel A", "TV02A"}};
    d.outcome = Discovery::Outcome::Several;
    EXPECT_EQ(DiscoveryMessage(d, kWords),
              "2 Tarvels found: Tarvel A S/N TV01A, Tarvel A S/N TV02A; none is used. "
              "Choose with X.");
    d.outcome = Discovery::Outcome::ChoiceMissing;
    d.choice = "TV09";
    EXPECT_EQ(DiscoveryMessage(d, kWords),
              "No Tarvel with S/N TV09 found; found: Tarvel A S/N TV01A, Tarvel A S/N TV02A. "
              "Choose with X.");
    d.outcome = Discovery::Outcome::NoAccess;
    d.accessProblem = "it cannot be opened (no permission)";
    const std::string hint = DiscoveryMessage(d, kWords);
    EXPECT_NE(hint.find("0403:6010) is attached, but it cannot be opened (no permission)"),
              std::string::npos);
    EXPECT_NE(hint.find("/usr/lib/udev/rules.d/60-tarvel.rules"), std::string::npos);
    EXPECT_NE(hint.find("unplug the Tarvel, plug it in again and try again."), std::string::npos);
    // Listed (so it could be opened to read its name) but not opened: another
    // program holds its channel.
    d.outcome = Discovery::Outcome::OpenFailed;
    d.tried = d.tarvels[1];
    EXPECT_EQ(DiscoveryMessage(d, kWords),
              "The Tarvel Tarvel A S/N TV02A is in use by another program; close that program, "
              "then try again.");
    // Both give no text although tarvels, choice, accessProblem and tried are still filled.
    for (auto quiet : {Discovery::Outcome::Opened, Discovery::Outcome::NoTarvel}) {
        d.outcome = quiet;
        EXPECT_EQ(DiscoveryMessage(d, kWords), "");
    }
}

}  // namespace
