#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class DeviceSession;
class UiPort;

// The pin test below the memory protocol: the controller's two pin bytes shown
// and toggled, the low byte read and written directly, and four continuous
// modes that a 100 ms timer drives.
//
// Low pin byte: bit 0 /X_CLK, 1 X_DIN, 2 /X_DOUT, 3 /X_STROBE, 4 /X_EN,
// 5 /X_PE, 6 /X_DAV, 7 /X_BSY. High pin byte: bits 0..3 /X_SPARE0..3, bit 3
// also PWR CPLD.
//
// While any continuous mode is on this object holds the device lock (and the
// link reports to its UI port), so no other window's workflow can run between
// two ticks; a mode cannot be switched on while other work holds the lock.
class BitBang {
  public:
    enum class Mode { ContIn = 0, ContToggle = 1, ContCount = 2, ContRead = 3 };
    static constexpr int kModes = 4;
    static constexpr int kTimerIntervalMs = 100;
    // Every output pin of the low byte.
    static constexpr std::uint8_t kAllOutputs = 0x3B;
    static constexpr int kTestWriteGroups = 1001;
    static constexpr int kTestWritePauseMs = 4;

    // The toggle buttons' pins.
    enum class Pin { XClk, XDin, XStrobe, XEn, XPe, CpldPower };

    BitBang(DeviceLink& link, DeviceBusy& busy);
    ~BitBang();
    BitBang(const BitBang&) = delete;
    BitBang& operator=(const BitBang&) = delete;

    // --- What the window shows ---------------------------------------------
    std::uint8_t LowPins() const { return lowPins_; }
    std::uint8_t HighPins() const { return highPins_; }
    // The last byte read or written through Read 1 Byte / Write Byte / Cont Read.
    std::uint8_t PortByte() const { return portByte_; }
    int TickCount() const { return ticks_; }
    bool UsbEnabled() const;
    // "FT2232C: <serial>" or "FT2232C: Not Open".
    std::string StatusBarText() const;
    bool ModeOn(Mode mode) const { return modes_[static_cast<std::size_t>(mode)]; }
    // The mode button's caption: its "on" text while the mode runs.
    static std::string ModeCaption(Mode mode, bool on);
    // The timer runs exactly while a mode is on.
    bool TimerEnabled() const;

    // --- Actions -----------------------------------------------------------
    // Timer off, modes off, tick count 0, then the device set up again.
    WorkResult InitTarvel(UiPort& ui);
    WorkResult Refresh(UiPort& ui);
    WorkResult Toggle(UiPort& ui, Pin pin);
    WorkResult ReadByte(UiPort& ui);
    // Writes the first hex byte of text to the low pins; Refused when the
    // text holds no hex digit.
    WorkResult WriteByte(UiPort& ui, const std::string& text);
    WorkResult TestWrite(UiPort& ui);
    WorkResult JtagEnable(UiPort& ui);
    // Flips a continuous mode. Switching the first one on takes the device
    // lock (Refused when other work holds it); switching the last one off
    // gives it back.
    WorkResult FlipMode(UiPort& ui, Mode mode);
    // One timer tick; false when it was skipped because this object does not
    // hold the device (no mode on).
    bool Tick();
    // Every continuous mode off and the device lock given back; what closing
    // the window and a stop asked for from elsewhere do.
    void StopModes();

  private:
    // Runs work on the device: inside this object's held session, or in a
    // session of its own.
    template <typename Work>
    WorkResult withDevice(UiPort& ui, Work work);
    void readPins();

    DeviceLink& link_;
    DeviceBusy& busy_;
    std::unique_ptr<DeviceSession> held_;
    std::array<bool, kModes> modes_{};
    std::uint8_t lowPins_ = 0;
    std::uint8_t highPins_ = 0;
    std::uint8_t portByte_ = 0;
    int ticks_ = 0;
};
