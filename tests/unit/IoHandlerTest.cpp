/*
 * Drives the I/O diagnostics against a simulated device. The fixture replaces the view's callbacks
 * with ones that record their text, and the pending-events hook stands in for a user who presses
 * stop during a loop. Tests queue words or set the busy state first, run one operation, then
 * compare its outcome, the recorded text and the bytes the device received.
 */
#include <gtest/gtest.h>

#include "DiagBench.h"
#include "diag/IoHandler.h"

namespace {

class IoHandlerTest : public DiagBench {
  protected:
    IoHandlerTest() {
        io.view.addData = [this](const std::string& s) { data.push_back(s); };
        io.view.addAlpha = [this](const std::string& s) { alpha.push_back(s); };
        io.view.hexText = [this](const std::string& s) { hexText = s; };
        io.view.dataRead = [this](const std::string& s) { dataRead = s; };
    }
    IoHandler io{desk.link, desk.busy};
    std::vector<std::string> data, alpha;
    // The start value tells a callback that was never called from one that was called with empty
    // text.
    std::string hexText = "unchanged", dataRead;
};

TEST_F(IoHandlerTest, ContReadSplitsTextAndWords) {
    // Words with 10h in the high byte carry a character: 41h and 42h collect to "AB", and 0Dh ends
    // the line. 0123h is shown as four hex digits instead.
    for (std::uint16_t w : {0x1041, 0x1042, 0x100D, 0x0123}) sim.pushIoWord(w);
    int idle = 0;
    ui.onPendingEvents = [&] {
        // The read loop ends by Stop alone, so the hook calls it on the sixth pass, which leaves
        // time to fetch the four words.
        if (++idle > 5) io.Stop();
    };
    EXPECT_EQ(io.ContRead(ui).outcome, WorkResult::Outcome::Stopped);
    EXPECT_EQ(alpha, std::vector<std::string>{"AB"});
    EXPECT_EQ(data, std::vector<std::string>{"0123"});
    EXPECT_FALSE(io.Running());
}

TEST_F(IoHandlerTest, WriteSendsEachByteTwiceWaitingWhileBusy) {
    sim.setIoBusyAfterByte(3);
    // A single digit between blanks is a whole byte: "3" is sent as 03h.
    EXPECT_TRUE(io.Write(ui, "12 3 4A").done());
    EXPECT_EQ(sim.ioBytesReceived(), (std::vector<std::uint8_t>{0x12, 0x03, 0x4A}));
    EXPECT_EQ(hexText, "");
    EXPECT_EQ(ui.pendingEventCalls, 2);  // one wait pass before the second and third byte
}

TEST_F(IoHandlerTest, RestWithoutHexDigitEndsTheWriteAndStays) {
    EXPECT_TRUE(io.Write(ui, "7F zz").done());
    EXPECT_EQ(sim.ioBytesReceived(), std::vector<std::uint8_t>{0x7F});
    // The unread rest goes back to the view with its leading blank, so the user sees where the
    // input stopped being valid.
    EXPECT_EQ(hexText, " zz");
}

TEST_F(IoHandlerTest, StopDuringTheBusyWaitSendsNothingMore) {
    sim.setIoBusy(true);
    // The device stays busy for good here, so without the stop in this hook the wait would not
    // end.
    ui.onPendingEvents = [&] { io.Stop(); };
    EXPECT_EQ(io.Write(ui, "01 02").outcome, WorkResult::Outcome::Stopped);
    EXPECT_TRUE(sim.ioBytesReceived().empty());
    EXPECT_EQ(hexText, "unchanged");
}

TEST_F(IoHandlerTest, ReadTakesOneWordAtOnceWhenNotRunning) {
    sim.pushIoWord(0xBEEF);
    EXPECT_TRUE(io.Read(ui).done());
    EXPECT_EQ(dataRead, "BEEF");
}

}  // namespace
