/*
 * Runs the pin test: it reads and flips the controller's two pin bytes, sends test patterns and
 * drives four continuous modes. The one-shot actions pass their work to withDevice, which takes
 * the device for that call or reuses the session in held_. FlipMode takes the held session with
 * the first mode and drops it with the last, and Tick does one round of the modes that are on.
 * What was read stays in lowPins_, highPins_ and portByte_ for the window to show.
 */
#include "diag/BitBang.h"

#include <algorithm>

#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

struct ModeCaptions {
    const char* off;
    const char* on;
};

// Indexed by the numeric value of Mode, so the rows must keep the order of that enum.
constexpr std::array<ModeCaptions, BitBang::kModes> kCaptions{{
    {"CONT", "OFF"},
    {"CONT Toggle", "Toggle OFF"},
    {"CONT Count", "Count OFF"},
    {"CONT Read", "Read OFF"},
}};

struct PinToggle {
    BitBang::Pin pin;
    bool high;  // a bit of the high pin byte
    std::uint8_t mask;
};

// Toggle looks a pin up here and uses the row without checking that one was found, so every Pin
// value needs a row. The five low masks together give 0x3B, the value of kAllOutputs.
constexpr std::array<PinToggle, 6> kToggles{{
    {BitBang::Pin::XClk, false, 0x01},
    {BitBang::Pin::XDin, false, 0x02},
    {BitBang::Pin::XStrobe, false, 0x08},
    {BitBang::Pin::XEn, false, 0x10},
    {BitBang::Pin::XPe, false, 0x20},
    {BitBang::Pin::CpldPower, true, 0x08},
}};

// One burst group of Test Write: /X_STROBE and X_DIN high, /X_STROBE low, the
// byte 81h clocked out, /X_STROBE low again.
constexpr std::array<std::uint8_t, 13> kTestWriteGroup{0x80, 0x0B, 0x3B, 0x80, 0x08, 0x3B, 0x19,
                                                       0x00, 0x00, 0x81, 0x80, 0x08, 0x3B};

// Length of both the pattern FlipMode loads and the write Tick makes; 256 gives each byte value
// from 00h to FFh once.
constexpr int kCountBytes = 256;

}  // namespace

BitBang::BitBang(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

// Defined here because the header only forward-declares DeviceSession, and destroying held_ needs
// the complete type.
BitBang::~BitBang() = default;

bool BitBang::UsbEnabled() const {
    return link_.transport.UsbOpen();
}

std::string BitBang::StatusBarText() const {
    if (!UsbEnabled()) return "FT2232C: Not Open";
    return "FT2232C: " + link_.transport.ListedText();
}

std::string BitBang::ModeCaption(Mode mode, bool on) {
    const ModeCaptions& captions = kCaptions[static_cast<std::size_t>(mode)];
    return on ? captions.on : captions.off;
}

bool BitBang::TimerEnabled() const {
    return std::ranges::any_of(modes_, [](bool on) { return on; });
}

template <typename Work>
WorkResult BitBang::withDevice(UiPort& ui, Work work) {
    // With a mode on, this object already holds the lock, so the work runs inside that session
    // instead of asking for a second one. A link lost here is picked up by the next Tick, which
    // ends the modes.
    if (held_) {
        work();
        return WorkResult::Done();
    }
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    work();
    return link_.transport.LinkLost() ? WorkResult::Failed("Tarvel connection lost")
                                      : WorkResult::Done();
}

void BitBang::readPins() {
    lowPins_ = link_.transport.ReadLowPins();
    highPins_ = link_.transport.ReadHighPins();
}

// Harmless when nothing is on. Clearing the flags turns TimerEnabled false, and dropping held_
// makes a late Tick return without touching the device.
void BitBang::StopModes() {
    modes_.fill(false);
    held_.reset();
}

WorkResult BitBang::InitTarvel(UiPort& ui) {
    // Releases a held session first, so withDevice below takes a new one. If that is refused, the
    // modes are off and the count is 0 all the same.
    StopModes();
    ticks_ = 0;
    return withDevice(ui, [&] {
        // Setting up a handle that is not open only produces error boxes.
        if (link_.transport.UsbOpen()) link_.manager.InitDevice();
        readPins();
    });
}

WorkResult BitBang::Refresh(UiPort& ui) {
    return withDevice(ui, [&] { readPins(); });
}

WorkResult BitBang::Toggle(UiPort& ui, Pin pin) {
    const auto it = std::ranges::find(kToggles, pin, &PinToggle::pin);
    return withDevice(ui, [&] {
        if (it->high) {
            link_.transport.ToggleHighPinBits(it->mask);
        } else {
            link_.transport.ToggleLowPinBits(it->mask);
        }
        readPins();
    });
}

WorkResult BitBang::ReadByte(UiPort& ui) {
    return withDevice(ui, [&] { portByte_ = link_.transport.ReadLowPins(); });
}

WorkResult BitBang::WriteByte(UiPort& ui, const std::string& text) {
    std::string rest = text;
    bool ok = false;
    const std::uint8_t b = ParseHexByte(rest, ok);
    // Text that does not parse is turned down before the device is taken.
    if (!ok) return WorkResult::Refused();
    return withDevice(ui, [&] {
        link_.transport.SetLowPins(b);
        portByte_ = b;
    });
}

WorkResult BitBang::TestWrite(UiPort& ui) {
    return withDevice(ui, [&] {
        Transport& transport = link_.transport;
        for (int i = 0; i < kTestWriteGroups && !transport.LinkLost(); ++i) {
            // Sending leaves the buffer's length as it is, so without this the second pass would
            // send 26 bytes instead of 13.
            transport.ClearCommandBuffer();
            for (std::uint8_t b : kTestWriteGroup) transport.AppendCommandByte(b);
            transport.SendCommandBuffer();
            transport.clock().sleepMs(kTestWritePauseMs);
        }
    });
}

WorkResult BitBang::JtagEnable(UiPort& ui) {
    return withDevice(ui, [&] { link_.protocol.EnterJtagMode(false); });
}

WorkResult BitBang::FlipMode(UiPort& ui, Mode mode) {
    const auto index = static_cast<std::size_t>(mode);
    if (!modes_[index] && !held_) {
        held_ = std::make_unique<DeviceSession>(busy_, link_.transport, ui);
        // Nothing has been flipped yet, so a refusal leaves the modes as they were.
        if (!*held_) {
            held_.reset();
            return WorkResult::Refused();
        }
        busy_.SetStopHandler([this] { StopModes(); });
    }
    modes_[index] = !modes_[index];
    if (mode == Mode::ContCount && modes_[index]) {
        link_.transport.ClearCommandBuffer();
        for (int b = 0; b < kCountBytes; ++b) {
            link_.transport.AppendCommandByte(static_cast<std::uint8_t>(b));
        }
    }
    if (!TimerEnabled()) held_.reset();
    return WorkResult::Done();
}

bool BitBang::Tick() {
    if (!held_) return false;
    Transport& transport = link_.transport;
    if (ModeOn(Mode::ContIn)) readPins();
    if (ModeOn(Mode::ContToggle)) {
        transport.ToggleLowPinBits(kAllOutputs);
        readPins();
    }
    if (ModeOn(Mode::ContCount)) transport.WriteUsbBuffer(kCountBytes);
    if (ModeOn(Mode::ContRead)) portByte_ = transport.ReadLowPins();
    ++ticks_;
    // Checked after the round's device calls, so a loss during this tick ends the modes at once;
    // the tick still counts and returns true.
    if (transport.LinkLost()) StopModes();
    return true;
}
