/*
 * Checks Transport against a fake driver, a scripted user interface and a clock that moves only
 * when stepped, so time-outs are exact and no hardware is needed. A test scripts the driver first,
 * through failCall, reply or onWrite, then calls Transport and compares the recorded calls, writes
 * and shown events. The order matters because a reply's delay is measured on the shared clock and
 * a failure applies to calls made after it is set. The tests run from error reporting through
 * opening, command groups, responses and pin access to waiting and deadlines.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeFtDriver.h"
#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/Transport.h"

namespace {

using Bytes = FakeFtDriver::Bytes;

// Member order matters. The driver is built on the clock, and Transport on all three others, so it
// is declared last. It is then also destroyed first, while the driver it hooks into still exists.
class TransportTest : public ::testing::Test {
  protected:
    StepClock clock;
    FakeFtDriver driver{clock};
    ScriptedUi ui;
    Transport transport{driver, clock, ui};
};

// --- Error box --------------------------------------------------------------

TEST_F(TransportTest, EachWrapperReportsItsOwnLabelAndReturnsTheStatus) {
    struct Case {
        // This is the driver-side name, which differs from the label shown to the person. Two
        // wrappers share ListDevicesByIndex, so only the label tells their error boxes apart.
        const char* call;  // name the fake fails
        std::function<FtStatus(Transport&)> run;
        const char* label;
    };
    const Case cases[] = {
        {"ListDevices", [](Transport& t) { return t.GetFTDeviceCount(); }, "GetFTDeviceCount"},
        {"ListDevicesByIndex", [](Transport& t) { return t.GetFTDeviceSerialNo(0); },
         "GetFTDeviceSerialNo"},
        {"ListDevicesByIndex", [](Transport& t) { return t.GetFTDeviceDescription(0); },
         "GetFTDeviceDescription"},
        {"OpenEx", [](Transport& t) { return t.Open_USB_Device_By_Device_Description("T"); },
         "Open_USB_Device_By_Device_Description"},
        {"Close", [](Transport& t) { return t.CloseUsbDevice(); }, "FT_Close"},
        {"ResetDevice", [](Transport& t) { return t.ResetUsbDevice(); }, "FT_ResetDevice"},
        {"SetBaudRate", [](Transport& t) { return t.SetUsbBaudRate(57600); }, "FT_SetBaudRate"},
        {"SetUSBParameters", [](Transport& t) { return t.SetUsbParameters(2048, 0); },
         "FT_SetUSBParameters "},
        {"GetQueueStatus", [](Transport& t) { return t.GetUsbQueueStatus(); }, "FT_GetQueueStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Assigning the whole map drops the previous case's failure, so exactly one call fails in
        // each pass.
        driver.failCall = {{c.call, FT_IO_ERROR}};
        ui.events.clear();
        EXPECT_EQ(c.run(transport), FT_IO_ERROR);
        EXPECT_EQ(ui.errors(),
                  std::vector<std::string>{std::string(c.label) + " - General IO Error..."});
    }
}

TEST_F(TransportTest, WriteAndReadFailuresAreReportedAndMoveNothing) {
    driver.failCall = {{"Write", FT_FAILED_TO_WRITE_DEVICE}, {"Read", FT_IO_ERROR}};
    // One byte is queued so that the send has something to write. Both transfers return a byte
    // count rather than a status, so a failure appears as 0 and the reason is found only in the
    // error box.
    transport.AppendCommandByte(0x85);
    EXPECT_EQ(transport.SendCommandBuffer(), 0);
    EXPECT_EQ(transport.ReadUsbBuffer(4), 0);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"FT_Write - Failed to write ...",
                                                     "FT_Read - General IO Error..."}));
}

TEST_F(TransportTest, LatencyAndBitModeFailuresAreNeverShown) {
    driver.failCall = {{"SetLatencyTimer", FT_IO_ERROR}, {"SetBitMode", FT_IO_ERROR}};
    EXPECT_EQ(transport.SetUsbLatencyTimer(10), FT_IO_ERROR);
    EXPECT_EQ(transport.SetUsbBitMode(0x3B, 2), FT_IO_ERROR);
    EXPECT_TRUE(ui.errors().empty());
}

TEST_F(TransportTest, ReportTextIsLabelFollowedByTheStatusSuffix) {
    struct Case {
        FtStatus status;
        const char* text;
    };
    // The separator belongs to the suffix, not to the label: most texts begin with " - ", but the
    // two "not opened" ones have only a blank. A status without a text of its own is printed as a
    // number, and 4000000000 does not fit a signed 32-bit integer, so it must be formatted as
    // unsigned.
    const Case cases[] = {
        {FT_INVALID_HANDLE, "L - Invalid Handle..."},
        {FT_DEVICE_NOT_FOUND, "L - Device Not Found...."},
        {FT_INVALID_PARAMETER, "L - Invalid Parameter ..."},
        {FT_DEVICE_NOT_OPENED_FOR_ERASE, "L Device not opened for erase  ..."},
        {FT_DEVICE_NOT_OPENED_FOR_WRITE, "L Device not opened for write ..."},
        {FT_EEPROM_READ_FAILED, "L - EEPROM read Failed ..."},
        {FT_INVALID_ARGS, "L - invalid Arguments ..."},
        {FT_OTHER_ERROR, "L - other error  ..."},
        {18, "L - unknown status 18"},
        {4000000000u, "L - unknown status 4000000000"},
    };
    for (const auto& c : cases) {
        ui.events.clear();
        transport.ReportFtStatus("L", c.status);
        EXPECT_EQ(ui.errors(), std::vector<std::string>{c.text});
    }
    ui.events.clear();
    transport.ReportFtStatus("L", FT_OK);
    EXPECT_TRUE(ui.events.empty());
}

// The label for this call ends in a blank and the suffix " - Invalid Parameter ..." starts with
// one, which makes two. Trimming either would change the shown text.
TEST_F(TransportTest, SetUsbParametersFailureShowsTwoBlanksBetweenLabelAndSuffix) {
    driver.failCall = {{"SetUSBParameters", FT_INVALID_PARAMETER}};
    transport.SetUsbParameters(2048, 0);
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"FT_SetUSBParameters  - Invalid Parameter ..."});
}

TEST_F(TransportTest, WithShowFtErrorsOffNothingIsShownButTheStatusIsReturned) {
    transport.SetShowFtErrors(false);
    driver.failCall = {{"ResetDevice", FT_DEVICE_NOT_OPENED}};
    EXPECT_EQ(transport.ResetUsbDevice(), FT_DEVICE_NOT_OPENED);
    // Status 99 has no text of its own; the switch silences the unknown-status message as well.
    transport.ReportFtStatus("L", 99);
    EXPECT_TRUE(ui.events.empty());
}

// --- Listing and opening ----------------------------------------------------

TEST_F(TransportTest, ListedTextsAreCutTo49Characters) {
    const std::string longText(60, 'D');
    driver.devices = {{longText, "SER1"}};
    EXPECT_EQ(transport.GetFTDeviceCount(), FT_OK);
    EXPECT_EQ(transport.ListCount(), 1u);
    transport.GetFTDeviceDescription(0);
    EXPECT_EQ(transport.ListedText(), std::string(49, 'D'));
    transport.GetFTDeviceSerialNo(0);
    EXPECT_EQ(transport.ListedText(), "SER1");
    // Entry 0 is the device count call above, so the two text requests are entries 1 and 2.
    EXPECT_EQ(driver.calls[1], "ListDevices(0,1073741826)");  // 0x40000002
    EXPECT_EQ(driver.calls[2], "ListDevices(0,1073741825)");  // 0x40000001
}

TEST_F(TransportTest, AFailedListingKeepsThePreviousText) {
    driver.devices = {{"Tarvel A", "S1"}};
    transport.GetFTDeviceDescription(0);
    // Only index 0 exists, so this listing fails and must leave the text from the call before it.
    transport.GetFTDeviceDescription(5);
    EXPECT_EQ(transport.ListedText(), "Tarvel A");
}

TEST_F(TransportTest, OpenPassesAtMost49CharactersByDescription) {
    EXPECT_EQ(transport.Open_USB_Device_By_Device_Description(std::string(70, 'T')), FT_OK);
    EXPECT_EQ(driver.calls.back(), "OpenEx(" + std::string(49, 'T') + ",2)");
    EXPECT_EQ(transport.Handle(), 7u);
}

// --- Command groups ---------------------------------------------------------

TEST_F(TransportTest, CommandGroupsAreSentAsOneWriteEach) {
    // The divisor goes out low byte first, so 0x1234 becomes 0x34, 0x12. The pin writes append a
    // direction byte after the value: 0x3B for the low pins, 0x08 for the high pins. Each of these
    // helpers starts its own group, whereas SendImmediate adds 0x87 to whatever is already queued,
    // hence the explicit clear before 0x81.
    transport.SetClockDivisor(0x1234);
    transport.DisableLoopback();
    transport.SetLowPins(0x1A);
    transport.SetHighPins(0x08);
    transport.ClearCommandBuffer();
    transport.AppendCommandByte(0x81);
    transport.SendImmediate();
    EXPECT_EQ(
        driver.writes,
        (std::vector<Bytes>{
            {0x86, 0x34, 0x12}, {0x85}, {0x80, 0x1A, 0x3B}, {0x82, 0x08, 0x08}, {0x81, 0x87}}));
}

// A send does not empty the buffer, so the second write repeats 0x85 before 0x87. Callers must
// clear the buffer to start a new group.
TEST_F(TransportTest, SendingLeavesTheLengthAndAppendingContinuesTheGroup) {
    transport.ClearCommandBuffer();
    transport.AppendCommandByte(0x85);
    transport.SendCommandBuffer();
    transport.AppendCommandByte(0x87);
    transport.SendCommandBuffer();
    EXPECT_EQ(driver.writes, (std::vector<Bytes>{{0x85}, {0x85, 0x87}}));
}

TEST_F(TransportTest, AnOverflowedGroupIsNeverSent) {
    transport.ClearCommandBuffer();
    for (int i = 0; i < CommandBuffer::kCapacity; ++i) {
        ASSERT_TRUE(transport.AppendCommandByte(0x85));
    }
    // The refused byte leaves the length at capacity, yet the group is marked as overflowed: the
    // send below drops it whole instead of sending a truncated command.
    EXPECT_FALSE(transport.AppendCommandByte(0x87));
    EXPECT_EQ(transport.Commands().length(), CommandBuffer::kCapacity);
    EXPECT_EQ(transport.SendCommandBuffer(), 0);
    EXPECT_TRUE(driver.writes.empty());
    transport.DisableLoopback();  // a new group sends again
    EXPECT_EQ(driver.writes, std::vector<Bytes>{{0x85}});
}

TEST_F(TransportTest, MpsseIsEnabledOnlyOnAnOpenDevice) {
    transport.EnableMpsse();
    EXPECT_TRUE(driver.setupCalls().empty());
    transport.SetUsbOpen(true);
    transport.EnableMpsse();
    // 59 is 0x3B, the same direction mask that the low pin writes use.
    EXPECT_EQ(driver.setupCalls(), std::vector<std::string>{"SetBitMode(59,2)"});
}

// --- Responses --------------------------------------------------------------

TEST_F(TransportTest, ResponseInChunksSucceedsWhenEachGapIsInsideTheTimeOut) {
    // The time-out limits the silence between chunks, not the whole response. The gaps here are 30
    // ms each, under 40, although the last chunk arrives at 90 ms.
    transport.SetUSBTimeOut(40);
    driver.reply({1, 2}, 30);
    driver.reply({3, 4}, 60);
    driver.reply({5, 6}, 90);
    EXPECT_TRUE(transport.ReadResponse(6));
    EXPECT_GE(clock.elapsedMs(), 90);
    EXPECT_EQ(Bytes(transport.ResponseBuffer(), transport.ResponseBuffer() + 6),
              (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(TransportTest, SilenceLongerThanTheTimeOutFailsAfterIt) {
    transport.SetUSBTimeOut(40);
    EXPECT_FALSE(transport.ReadResponse(2));
    EXPECT_GE(clock.elapsedMs(), 40);
    // The small margin allows for a deadline that passes only when strictly later, and for the
    // polling step.
    EXPECT_LE(clock.elapsedMs(), 42);

    driver.reply({1, 2}, 10);
    driver.reply({3, 4}, 100);  // 90 ms after the first chunk
    EXPECT_FALSE(transport.ReadResponse(4));
    // The bytes that arrived before the failure stay counted, so a caller must go by the result
    // and not by the length.
    EXPECT_EQ(transport.ResponseLength(), 2);
}

TEST_F(TransportTest, EveryWaitingByteIsTakenEvenBeyondTheCount) {
    driver.reply({1, 2, 3, 4, 5});
    EXPECT_TRUE(transport.ReadResponse(2));
    EXPECT_EQ(transport.ResponseLength(), 5);
}

TEST_F(TransportTest, ResponseNeverOverrunsItsBuffer) {
    driver.reply(Bytes(3000, 0xAB));
    EXPECT_TRUE(transport.ReadResponse(Transport::kResponseBufferSize));
    EXPECT_EQ(transport.ResponseLength(), Transport::kResponseBufferSize);
    // A count larger than the buffer can never be satisfied, so it is refused even with bytes
    // still waiting.
    EXPECT_FALSE(transport.ReadResponse(Transport::kResponseBufferSize + 1));
}

TEST_F(TransportTest, AFailedQueueProbeEndsTheResponseAtOnce) {
    driver.reply({1, 2});
    driver.failCall = {{"GetQueueStatus", FT_IO_ERROR}};
    EXPECT_FALSE(transport.ReadResponse(2));
    EXPECT_LE(clock.elapsedMs(), 1);  // one pass, not the whole time-out
}

// The queue goes on reporting two bytes while every read fails. Waiting bytes alone must therefore
// not keep the loop alive.
TEST_F(TransportTest, AQueueThatDeliversNothingDoesNotHang) {
    driver.reply({1, 2});
    driver.failCall = {{"Read", FT_IO_ERROR}};
    transport.SetShowFtErrors(false);
    EXPECT_FALSE(transport.ReadResponse(2));
}

// --- Pins -------------------------------------------------------------------

TEST_F(TransportTest, PinReadPurgesStaleBytesThenAsksWithSendImmediate) {
    driver.reply({0x55, 0x66});  // left over from an earlier exchange
    // The fake answers only when the read command and 0x87 arrive together in one write. Without
    // the purge, ReadLowPins would return the stale 0x55 instead of 0xC4.
    driver.onWrite = [&](const Bytes& w) {
        if (w == Bytes{0x81, 0x87}) driver.reply({0xC4});
        if (w == Bytes{0x83, 0x87}) driver.reply({0x0F});
    };
    EXPECT_EQ(transport.ReadLowPins(), 0xC4);
    EXPECT_EQ(transport.ReadHighPins(), 0x0F);
    EXPECT_EQ(driver.writes, (std::vector<Bytes>{{0x81, 0x87}, {0x83, 0x87}}));
}

TEST_F(TransportTest, PinReadWithoutAnswerGivesZeroAfterTheTimeOut) {
    transport.SetUSBTimeOut(50);
    EXPECT_EQ(transport.ReadLowPins(), 0);
    EXPECT_GE(clock.elapsedMs(), 50);
    EXPECT_LE(clock.elapsedMs(), 52);
}

TEST_F(TransportTest, PinBitOperationsReadModifyWrite) {
    struct Case {
        std::function<void(Transport&)> op;
        Bytes expectedWrite;
    };
    // Each case starts from a pin value of 0x1A. Setting 0x10 changes nothing as the bit is
    // already on, clearing it gives 0x0A, and toggling 0x03 gives 0x19. On the high pins, toggling
    // 0x0A gives 0x10.
    const Case cases[] = {
        {[](Transport& t) { t.SetLowPinBits(0x10); }, {0x80, 0x1A, 0x3B}},
        {[](Transport& t) { t.ClearLowPinBits(0x10); }, {0x80, 0x0A, 0x3B}},
        {[](Transport& t) { t.ToggleLowPinBits(0x03); }, {0x80, 0x19, 0x3B}},
        {[](Transport& t) { t.SetHighPinBits(0x08); }, {0x82, 0x1A, 0x08}},
        {[](Transport& t) { t.ToggleHighPinBits(0x0A); }, {0x82, 0x10, 0x08}},
    };
    // Only the two-byte pin reads get an answer; the three-byte pin writes that follow get none.
    driver.onWrite = [&](const Bytes& w) {
        if (w.size() == 2 && w[1] == 0x87) driver.reply({0x1A});
    };
    for (const auto& c : cases) {
        driver.writes.clear();
        c.op(transport);
        ASSERT_EQ(driver.writes.size(), 2u);
        EXPECT_EQ(driver.writes[1], c.expectedWrite);
    }
}

// An unanswered read counts as 0, so 0 | 0x10 is written and every other bit of the value goes out
// as zero.
TEST_F(TransportTest, PinBitOperationOnASilentDeviceWritesTheMaskAlone) {
    transport.SetUSBTimeOut(5);
    transport.SetLowPinBits(0x10);
    EXPECT_EQ(driver.writes.back(), (Bytes{0x80, 0x10, 0x3B}));
}

// A driver that can wait on the device waits for a reply instead of
// sleeping between polls, and lets the windows repaint while one of its own
// calls waits (its hook), at most once a service interval.
TEST_F(TransportTest, TheDriversOwnWaitsAnswerAtOnceAndRepaint) {
    driver.waitsForReceive = true;
    driver.reply({0x42}, 7);
    ASSERT_TRUE(transport.ReadResponse(1));
    EXPECT_EQ(transport.ResponseBuffer()[0], 0x42);
    // Exactly 7 ms pass, the reply's own delay, with no polling step added.
    EXPECT_EQ(clock.elapsedMs(), 7);
    EXPECT_EQ(driver.waitedMs, 7);

    ASSERT_TRUE(driver.waitHook);
    const int before = ui.pendingEventCalls;
    // A full interval makes the first hook call due whenever the last service was. The second call
    // comes at the same instant and must do nothing.
    clock.advanceMs(Transport::kServiceIntervalMs);
    driver.waitHook();
    driver.waitHook();
    EXPECT_EQ(ui.pendingEventCalls, before + 1);
    clock.advanceMs(Transport::kServiceIntervalMs);
    driver.waitHook();
    EXPECT_EQ(ui.pendingEventCalls, before + 2);
}

TEST(TransportLifetime, TakesItsWaitHookBackWhenItEnds) {
    StepClock clock;
    FakeFtDriver driver{clock};
    ScriptedUi ui;
    { const Transport transport{driver, clock, ui}; }
    // The driver outlives the transport here, so a hook left behind would call into a destroyed
    // object.
    EXPECT_FALSE(driver.waitHook);
}

TEST_F(TransportTest, DeadlinesFollowTheMonotonicClock) {
    const auto deadline = transport.DeadlineAfter(10);
    clock.advanceMs(10);
    EXPECT_FALSE(transport.DeadlinePassed(deadline));  // passed only when strictly later
    clock.advanceMs(1);
    EXPECT_TRUE(transport.DeadlinePassed(deadline));
}

}  // namespace
