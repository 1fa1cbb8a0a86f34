/*
 * Exercises BitBang against the bench's simulated device: switching continuous modes, ticks, pin
 * actions and byte writes. The tests call Tick themselves instead of waiting for a timer, then
 * compare BitBang's own view with the simulated pins or the bytes written.
 */
#include <gtest/gtest.h>

#include "DiagBench.h"
#include "diag/BitBang.h"

namespace {

using Mode = BitBang::Mode;

class BitBangTest : public DiagBench {
  protected:
    // Shares the bench's busy lock, so a test can take that lock itself and play the other work.
    BitBang bitBang{desk.link, desk.busy};
};

TEST_F(BitBangTest, TimerRunsExactlyWhileAModeIsOnAndHoldsTheLock) {
    EXPECT_FALSE(bitBang.TimerEnabled());
    EXPECT_TRUE(bitBang.FlipMode(ui, Mode::ContIn).done());
    EXPECT_TRUE(bitBang.TimerEnabled());
    EXPECT_TRUE(desk.busy.IsBusy());
    // The caption names what the next flip does: OFF while the mode is on, the mode's name while
    // it is off.
    EXPECT_EQ(BitBang::ModeCaption(Mode::ContIn, bitBang.ModeOn(Mode::ContIn)), "OFF");
    EXPECT_TRUE(bitBang.FlipMode(ui, Mode::ContRead).done());
    EXPECT_TRUE(bitBang.FlipMode(ui, Mode::ContIn).done());
    EXPECT_TRUE(bitBang.TimerEnabled());  // Cont Read still on
    EXPECT_TRUE(desk.busy.IsBusy());
    EXPECT_TRUE(bitBang.FlipMode(ui, Mode::ContRead).done());
    EXPECT_FALSE(bitBang.TimerEnabled());
    EXPECT_FALSE(desk.busy.IsBusy());
    EXPECT_EQ(BitBang::ModeCaption(Mode::ContRead, false), "CONT Read");
}

TEST_F(BitBangTest, ModeIsRefusedAndTickSkippedWhileOtherWorkRuns) {
    {
        // Held only to the end of this block, so the same flip can succeed right after it.
        const auto hold = desk.busy.TryAcquire();
        EXPECT_EQ(bitBang.FlipMode(ui, Mode::ContToggle).outcome, WorkResult::Outcome::Refused);
        EXPECT_FALSE(bitBang.TimerEnabled());
        EXPECT_FALSE(bitBang.Tick());
        EXPECT_EQ(bitBang.TickCount(), 0);
    }
    EXPECT_TRUE(bitBang.FlipMode(ui, Mode::ContToggle).done());
    // Read after the flip, so the comparison covers the tick alone.
    const std::uint8_t before = sim.lowPins();
    EXPECT_TRUE(bitBang.Tick());
    // Each output must be inverted; pins outside the mask are ignored.
    EXPECT_EQ(sim.lowPins() & BitBang::kAllOutputs,
              (before ^ BitBang::kAllOutputs) & BitBang::kAllOutputs);
    EXPECT_EQ(bitBang.TickCount(), 1);
}

TEST_F(BitBangTest, ContCountSendsTheCountingBytesEveryTick) {
    ASSERT_TRUE(bitBang.FlipMode(ui, Mode::ContCount).done());
    // Started after the mode is on, so the log holds the bytes of one tick: 256 of them, the last
    // being 255.
    sim.startWriteLog();
    bitBang.Tick();
    ASSERT_EQ(sim.writtenBytes().size(), 256u);
    EXPECT_EQ(sim.writtenBytes()[255], 255);
}

TEST_F(BitBangTest, PinActionsShowTheirBits) {
    EXPECT_TRUE(bitBang.Refresh(ui).done());
    const std::uint8_t low = bitBang.LowPins();
    EXPECT_TRUE(bitBang.Toggle(ui, BitBang::Pin::XStrobe).done());
    // Only bit 3 is compared, and it must be the opposite of its earlier value.
    EXPECT_EQ(bitBang.LowPins() & 0x08, (low ^ 0x08) & 0x08);
    EXPECT_TRUE(bitBang.Toggle(ui, BitBang::Pin::CpldPower).done());
    EXPECT_EQ(sim.highPins() & 0x08, 0);

    EXPECT_TRUE(bitBang.WriteByte(ui, "x2b").done());
    // The text is read as hexadecimal. The mask 3Bh leaves bits 2, 6 and 7 out; of the rest, only
    // bit 4 must be low.
    EXPECT_EQ(sim.lowPins() & 0x3B, 0x2B);
    EXPECT_EQ(bitBang.PortByte(), 0x2B);
    // Text that is no number is refused, and the port byte keeps 2Bh from the write before.
    EXPECT_EQ(bitBang.WriteByte(ui, "zz").outcome, WorkResult::Outcome::Refused);
    EXPECT_EQ(bitBang.PortByte(), 0x2B);
    EXPECT_EQ(bitBang.StatusBarText(), "FT2232C: " + desk.link.transport.ListedText());
}

}  // namespace
