/*
 * Drives a DeviceLink on a simulated device, or on a fake driver that records calls and writes,
 * and checks the state that connecting, identifying, probing, re-opening and disconnecting leave
 * behind. ConnectDevice picks and opens a listed device, InitDevice then sets up the channel and
 * identifies the memories, and ConnectAndIdentify covers both. What is learned lands in
 * link.connection, which ConnectionStatusTexts turns into status bar texts, while link.transport
 * knows whether the handle is open. Faults set on the simulator bring about the failure cases, and
 * the scripted ui records whether the user was shown anything.
 */
#include <gtest/gtest.h>

#include "FakeFtDriver.h"
#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/ConnectionStatus.h"
#include "device/DeviceLink.h"
#include "sim/SimulatedTarvel.h"

namespace {

// A link on the simulated device; the USB time-out is short because only
// failure paths ever wait for it.
struct SimLink {
    explicit SimLink(SimConfig config = {}) : sim(clock, std::move(config)) {
        link.transport.SetUSBTimeOut(40);
    }
    // The order of these members matters: link is built from sim, clock and ui, and sim from
    // clock, so each must be declared after what it uses. Destruction then runs the other way
    // round, link first.
    StepClock clock;
    SimulatedTarvel sim;
    ScriptedUi ui;
    DeviceLink link{sim, clock, ui};
};

SimConfig WithDevices(std::vector<SimUsbDevice> attached) {
    SimConfig config;
    config.attached = std::move(attached);
    return config;
}

// --- Discovery --------------------------------------------------------------

TEST(ConnectionDiscovery, TheFirstListedMatchingDeviceIsOpenedAndItsSerialKept) {
    SimLink s(WithDevices(
        {{"My Tarvel", "X0", false}, {"Tarvel A", "TV000011"}, {"Tarvel B", "TV000022"}}));
    EXPECT_TRUE(s.link.manager.ConnectAndIdentify().connected);
    EXPECT_TRUE(s.link.transport.UsbOpen());
    // Entry 0 contains the device name but does not begin with it, and entries 1 and 2 both match,
    // so the index opened is 1.
    EXPECT_EQ(s.sim.openedDevice(), 1);
    EXPECT_EQ(s.link.connection.Description, "Tarvel A");
    EXPECT_EQ(ConnectionStatusTexts(s.link.connection)[1], "S/N: TV000011");
}

TEST(ConnectionDiscovery, ADescriptionMustBeginWithTheDeviceName) {
    SimLink s(WithDevices({{"USB Serial", "A1", false}, {"My Tarvel", "B2", false}}));
    EXPECT_FALSE(s.link.manager.ConnectDevice());
    EXPECT_FALSE(s.link.transport.UsbOpen());
    EXPECT_FALSE(s.sim.isOpen());
    // The last device examined stays described.
    EXPECT_EQ(s.link.connection.Description, "My Tarvel");
    EXPECT_EQ(s.link.connection.SerialNumber, "B2");
}

TEST(ConnectionDiscovery, NothingAttachedOrAFailingOpenConnectsNothingSilently) {
    SimLink none(WithDevices({}));
    const auto result = none.link.manager.ConnectAndIdentify();
    EXPECT_FALSE(result.connected);
    EXPECT_FALSE(none.link.connection.Connected);

    SimLink failing;
    // failCall makes the named driver call return the given status. The device is still listed, so
    // it is the open that fails here, not the search.
    failing.sim.faults().failCall["OpenEx"] = FT_DEVICE_NOT_OPENED;
    EXPECT_FALSE(failing.link.manager.ConnectDevice());
    EXPECT_FALSE(failing.link.transport.UsbOpen());
    EXPECT_TRUE(none.ui.events.empty());
    EXPECT_TRUE(failing.ui.events.empty());
}

// --- Set-up and identification ----------------------------------------------

TEST(ConnectionSetup, InitDeviceSetsTheChannelUpInOrder) {
    StepClock clock;
    FakeFtDriver driver(clock);
    ScriptedUi ui;
    DeviceLink link(driver, clock, ui);
    driver.devices = {{"Tarvel A", "S"}};
    link.transport.SetUSBTimeOut(5);
    // Two different bytes make the byte order visible: the divisor follows 0x86 low byte first, as
    // 0x03, 0x02.
    link.protocol.SetCommSpeed(0x0203);
    ASSERT_TRUE(link.manager.ConnectDevice());
    // Forgets what ConnectDevice did, so that the comparisons below see InitDevice alone.
    driver.calls.clear();
    driver.writes.clear();
    link.manager.InitDevice();

    // The order is part of the check, not just the set of calls. The mask 59 in SetBitMode is
    // 0x3B, the same value that ends the first write below.
    EXPECT_EQ(driver.setupCalls(),
              (std::vector<std::string>{"ResetDevice", "ResetDevice", "SetUSBParameters(2048,0)",
                                        "SetBaudRate(57600)", "SetLatencyTimer(10)", "ResetDevice",
                                        "SetBitMode(59,2)"}));
    using Bytes = FakeFtDriver::Bytes;
    // Must be an ASSERT: begin() + 5 would run past the end of a shorter list. Writes after the
    // fifth are not compared.
    ASSERT_GE(driver.writes.size(), 5u);
    EXPECT_EQ(std::vector<Bytes>(driver.writes.begin(), driver.writes.begin() + 5),
              (std::vector<Bytes>{{0x80, 0x1A, 0x3B},
                                  {0x82, 0x08, 0x08},
                                  {0x86, 0x03, 0x02},
                                  {0x85},
                                  {0x81, 0x87}}));  // BeginDeviceAccess reads the pins
    EXPECT_EQ(link.transport.BaudRate(), 57600u);
}

TEST(ConnectionSetup, IdentifiesFlashTypeAndSramSizeAndRestoresTheProbedWords) {
    // flashType is 1 for top boot, 2 for bottom boot and 0 when the chip is not identified;
    // sramSize is 2 for the double SRAM and 1 for the single one. An absent flash must not spoil
    // the SRAM result, so the last case still expects 2.
    struct Case {
        FlashBoot flash;
        bool doubleSram;
        std::uint8_t flashType;
        std::uint8_t sramSize;
        const char* typeLabel;
        const char* sramLabel;
    };
    const Case cases[] = {
        {FlashBoot::Top, true, 1, 2, "Type: 22C4 Top Boot Block", "DOUBLE SRAM Size"},
        {FlashBoot::Bottom, false, 2, 1, "Type: 2249 Bottom Boot Block", "SINGLE SRAM Size"},
        {FlashBoot::Absent, true, 0, 2, "Type: 0000 Error in Device Type", "DOUBLE SRAM Size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeLabel);
        SimConfig config;
        config.flash = c.flash;
        config.doubleSram = c.doubleSram;
        SimLink s(config);
        // Known words at the addresses the probe uses, 0 and 0x80000 (512K words), so that a word
        // not put back is noticed.
        s.sim.setSram(0, 0x1234);
        if (c.doubleSram) s.sim.setSram(0x80000, 0xBEEF);

        // The callback supplies the text that is kept as FirmwareId.
        const auto result = s.link.manager.ConnectAndIdentify([] { return "FW 1.0"; });
        EXPECT_TRUE(result.connected);
        EXPECT_TRUE(s.link.connection.Connected);
        EXPECT_EQ(s.link.connection.FlashType, c.flashType);
        EXPECT_EQ(s.link.connection.SramSize, c.sramSize);
        EXPECT_EQ(s.link.connection.FirmwareId, "FW 1.0");
        EXPECT_EQ(result.flashType.label, c.typeLabel);
        EXPECT_EQ(result.sramLabel, c.sramLabel);
        EXPECT_EQ(s.sim.sram(0), 0x1234);
        // A single SRAM ends below 0x80000, and the simulator shows word 0 again at that address,
        // hence 0x1234.
        EXPECT_EQ(s.sim.sram(0x80000), c.doubleSram ? 0xBEEF : 0x1234);
        // Set-up ends with the memory handed back: /X_EN high, CPLD powered.
        EXPECT_EQ(s.sim.lowPins() & 0x3B, 0x18);
        EXPECT_EQ(s.sim.highPins() & 0x08, 0x08);
        EXPECT_TRUE(s.ui.events.empty());
    }
}

TEST(ConnectionSetup, ADeviceThatNeverAnswersIsUnknownFlashAndUnknownSram) {
    // The false flag gives a device that can be opened but sends no replies, so ConnectDevice
    // succeeds and only the identification comes up empty.
    SimLink s(WithDevices({{"Tarvel A", "S1", false}}));
    s.link.transport.SetUSBTimeOut(2);
    ASSERT_TRUE(s.link.manager.ConnectDevice());
    s.link.manager.InitDevice();
    EXPECT_EQ(s.link.connection.FlashType, 0);
    EXPECT_EQ(s.link.connection.SramSize, DeviceConnection::kSramUnknown);
}

TEST(ConnectionSetup, TheSramProbeWritesNothingWhenItsReadsFail) {
    // Replies are lost while writes still land: the probe must not put back
    // words it never read.
    SimLink s;
    ASSERT_TRUE(s.link.manager.ConnectAndIdentify().connected);
    // Two different words, neither of them zero, so that writing back zeros or the wrong word
    // would show.
    s.sim.setSram(0, 0x123);
    s.sim.setSram(0x80000, 0x2AB);
    s.link.transport.SetUSBTimeOut(2);
    // The limit is compared with the running total of writes, so it starts from writeCount();
    // connecting has already used up many more than one.
    s.sim.faults().failAfterWrites = s.sim.writeCount() + 1;
    EXPECT_EQ(s.link.manager.ReadSRAMType(), "SRAM Size: UNKNOWN");
    EXPECT_EQ(s.sim.sram(0), 0x123);
    EXPECT_EQ(s.sim.sram(0x80000), 0x2AB);
}

// --- Disconnect, probe, re-open ---------------------------------------------

TEST(ConnectionLifecycle, DisconnectLeavesEveryPinAnInputAndTheHandleClosed) {
    SimLink s;
    ASSERT_TRUE(s.link.manager.ConnectAndIdentify().connected);
    s.link.manager.DisconnectAndUpdate();
    // A direction bit of 0 makes its pin an input, so zero in both bytes means that the adapter
    // drives no pin.
    EXPECT_EQ(s.sim.lowDirection(), 0);
    EXPECT_EQ(s.sim.highDirection(), 0);
    EXPECT_FALSE(s.sim.isOpen());
    EXPECT_FALSE(s.link.transport.UsbOpen());
    EXPECT_FALSE(s.link.connection.Connected);
    // Driver errors stay hidden after a disconnect, whereas a failed probe leaves this flag true.
    EXPECT_FALSE(s.link.transport.ShowFtErrors());
}

TEST(ConnectionLifecycle, AFailedProbeClearsOnlyUsbOpenAndShowsNothing) {
    SimLink s;
    ASSERT_TRUE(s.link.manager.ConnectAndIdentify().connected);
    EXPECT_TRUE(s.link.manager.CheckConnection());
    EXPECT_TRUE(s.link.transport.UsbOpen());

    s.sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
    EXPECT_FALSE(s.link.manager.CheckConnection());
    EXPECT_FALSE(s.link.transport.UsbOpen());
    // Connected and UsbOpen are separate states: after a failed probe the view still counts as
    // connected although the handle is no longer usable, so code about to talk to the device has
    // to look at UsbOpen.
    EXPECT_TRUE(s.link.connection.Connected);
    EXPECT_TRUE(s.link.transport.ShowFtErrors());  // later failures are shown again
    EXPECT_TRUE(s.ui.events.empty());
}

TEST(ConnectionLifecycle, ReopenAfterASpeedChangeSetsTheNewDivisorAndKeepsTheView) {
    SimLink s;
    // The re-open below passes no callback, so "FW" can only survive if the earlier identification
    // is kept.
    ASSERT_TRUE(s.link.manager.ConnectAndIdentify([] { return "FW"; }).connected);
    s.link.protocol.SetCommSpeed(5);
    s.link.manager.ReopenAfterSettingsChange();
    EXPECT_TRUE(s.sim.isOpen());
    EXPECT_EQ(s.sim.clockDivisor(), 5);
    EXPECT_TRUE(s.link.connection.Connected);
    EXPECT_EQ(s.link.connection.FirmwareId, "FW");

    // Nothing happens when the probe fails.
    s.sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
    s.link.protocol.SetCommSpeed(9);
    s.link.manager.ReopenAfterSettingsChange();
    // SetCommSpeed alone does not reach the device. The 9 is stored, but without a re-open the
    // divisor stays at 5.
    EXPECT_EQ(s.sim.clockDivisor(), 5);
}

// --- Status bar -------------------------------------------------------------

TEST(ConnectionStatusTexts, PanelsFollowTheConnectionState) {
    using Texts = std::array<std::string, kStatusPanelCount>;
    // Serial number and firmware are filled in before Connected is set, to show that stale values
    // are not displayed while disconnected.
    DeviceConnection c;
    c.SerialNumber = "TV000042";
    c.FirmwareId = "V2.1";
    EXPECT_EQ(ConnectionStatusTexts(c),
              (Texts{"Tarvel DISCONNECTED", "S/N: unknown", "FIRMWARE unknown",
                     "FLASH TYPE unknown", "SRAM SIZE unknown"}));
    c.Connected = true;
    // The texts are compared exactly, so the blank at the end of "512K Words SRAM " counts.
    const std::tuple<std::uint8_t, std::uint8_t, const char*, const char*> cases[] = {
        {1, 1, "TOP BOOT FLASH", "512K Words SRAM "},
        {2, 2, "BOTTOM BOOT FLASH", "1024K Words SRAM"},
        // Not identified: shown as unknown, never as a guess.
        {0, 0, "FLASH TYPE unknown", "SRAM SIZE unknown"},
    };
    for (auto [flash, sram, flashText, sramText] : cases) {
        c.FlashType = flash;
        c.SramSize = sram;
        EXPECT_EQ(ConnectionStatusTexts(c),
                  (Texts{"Tarvel CONNECTED", "S/N: TV000042", "V2.1", flashText, sramText}));
    }
    // An empty firmware text reads as unknown even while connected.
    c.FirmwareId.clear();
    EXPECT_EQ(ConnectionStatusTexts(c)[2], "FIRMWARE unknown");
    // The design text differs from the "Tarvel DISCONNECTED" that is computed for the same panel.
    EXPECT_STREQ(kStatusPanels[0].designText, "Tarvel NOT CONNECTED");
    EXPECT_EQ(kStatusPanels[2].width, 200);
}

}  // namespace
