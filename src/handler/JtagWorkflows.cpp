/*
 * Runs the CPLD work and settles who holds the device lock meanwhile. Program, DeviceId and
 * FirmwareVersion hand their device work to onDevice, which uses the session kept by ToggleJtag or
 * opens one for the call, checks the connection and turns a lost link into a failure. ToggleJtag
 * fills jtagSession_ and EndJtagModeWhenIdle empties it, so that pointer stands for both the held
 * lock and the enabled mode. running_ marks work in progress and keeps the mode from being
 * switched off under it.
 */
#include "handler/JtagWorkflows.h"

#include "device/DeviceAccess.h"
#include "device/DeviceLink.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr const char* kNotConnected = "No Tarvel connected";
constexpr const char* kBusy = "The Tarvel is busy with another operation";
constexpr const char* kConnectionLost = "Tarvel connection lost";

// Sets flag for the lifetime of the guard.
class FlagGuard {
  public:
    // The destructor puts the old value back instead of false, so an inner guard on the same flag
    // cannot clear it while an outer one still lives.
    explicit FlagGuard(bool& flag, bool value = true) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
    bool old_;
};

WorkResult FromOutcome(const JtagOutcome& outcome) {
    switch (outcome.status) {
        case JtagOutcome::Status::Done:
            return WorkResult::Done(outcome.text);
        case JtagOutcome::Status::Stopped:
            return WorkResult::Stopped(outcome.text);
        case JtagOutcome::Status::Cancelled:
            // A cancelled play counts as Refused, and the outcome's text is dropped.
            return WorkResult::Refused();
        case JtagOutcome::Status::Failed:
            break;
    }
    return WorkResult::Failed(outcome.text);
}

}  // namespace

JtagWorkflows::JtagWorkflows(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

JtagWorkflows::~JtagWorkflows() = default;

template <class Work>
WorkResult JtagWorkflows::onDevice(UiPort& ui, Work&& work) {
    // Stays empty while JTAG mode holds a session; otherwise it gives the lock back on every
    // return path.
    std::unique_ptr<DeviceSession> own;
    if (!jtagSession_) {
        own = std::make_unique<DeviceSession>(busy_, link_.transport, ui);
        if (!*own) {
            ui.warning(kBusy);
            return WorkResult::Refused(kBusy);
        }
    }
    if (!link_.connection.Connected) {
        ui.warning(kNotConnected);
        return WorkResult::Refused(kNotConnected);
    }
    const FlagGuard running(running_);
    WorkResult result = work();
    // A lost link outranks whatever the work reported, Done included; a Stopped result is passed
    // on as it is.
    if (link_.transport.LinkLost() && result.outcome != WorkResult::Outcome::Stopped) {
        return WorkResult::Failed(kConnectionLost);
    }
    return result;
}

WorkResult JtagWorkflows::Program(UiPort& ui, const XsvfRunOptions& options, bool confirm) {
    if (!player.FileOpen()) {
        ui.warning("NO FILE OPEN");
        return WorkResult::Refused("NO FILE OPEN");
    }
    // A real play probes the SRAM size before it enters JTAG mode.
    XsvfRunOptions run = options;
    // A probe supplied by the caller is kept. The one added here opens its DeviceAccess for the
    // probe alone, so the access is closed again when the probe returns.
    if (!run.simulate && !run.probeSramSize) {
        run.probeSramSize = [this] {
            const DeviceAccess access(link_.protocol);
            link_.manager.ProbeSramSize();
        };
    }
    const auto play = [&] {
        if (confirm) return FromOutcome(player.ProgramOpenFile(link_.protocol, context, ui, run));
        return FromOutcome(player.PlayXsvf(link_.protocol, context, ui, run));
    };
    // A simulation bypasses onDevice and its checks, but still sets running_, so an enabled JTAG
    // mode is not switched off during it.
    if (options.simulate) {
        const FlagGuard running(running_);
        return play();
    }
    return onDevice(ui, [&] {
        const FlagGuard programming(programming_);
        return play();
    });
}

WorkResult JtagWorkflows::DeviceId(UiPort& ui) {
    return onDevice(ui, [&] {
        const cpld::IdCodeRead read = cpld::ReadDeviceId(link_.protocol, context, ui);
        if (read.stopped) return WorkResult::Stopped();
        if (!read.ok()) return WorkResult::Failed(cpld::IdCodeLine(read));
        return WorkResult::Done(cpld::IdCodeLine(read));
    });
}

WorkResult JtagWorkflows::FirmwareVersion(UiPort& ui) {
    return onDevice(ui, [&] {
        const cpld::FirmwareRead read = cpld::ReadFirmwareVersion(link_.protocol, context, ui);
        if (read.stopped) return WorkResult::Stopped();
        // No answer fails with the ID line; an answer that does not pass ok() fails with its own
        // printable text, which is also the text of a good read.
        if (!read.answered) return WorkResult::Failed(cpld::FirmwareIdLine(read));
        const std::string text = cpldtext::Printable(read.text);
        if (!read.ok()) return WorkResult::Failed(text);
        return WorkResult::Done(text);
    });
}

std::string JtagWorkflows::ReadFirmwareId(UiPort& ui) {
    const FlagGuard running(running_);
    // Cleared so that an earlier read's count does not carry over into this one.
    lastFirmwareIdErrors_ = 0;
    return cpld::ReadFWID(link_.protocol, context, ui, lastFirmwareIdErrors_);
}

WorkResult JtagWorkflows::ToggleJtag(UiPort& ui, bool usbProgramming) {
    if (jtagSession_) {
        // Switching off now would take the session away from the work that runs under it.
        if (running_) return WorkResult::Refused();
        EndJtagModeWhenIdle();
        return WorkResult::Done("JTAG disabled");
    }
    // Held in a local until JTAG mode is on: each failure return before the move destroys the
    // session and so frees the lock.
    auto session = std::make_unique<DeviceSession>(busy_, link_.transport, ui);
    if (!*session) {
        ui.warning(kBusy);
        return WorkResult::Refused(kBusy);
    }
    if (!link_.connection.Connected) {
        ui.warning(kNotConnected);
        return WorkResult::Refused(kNotConnected);
    }
    link_.protocol.EnterJtagMode(usbProgramming);
    if (link_.transport.LinkLost()) return WorkResult::Failed(kConnectionLost);
    jtagSession_ = std::move(session);
    return WorkResult::Done("JTAG enabled");
}

void JtagWorkflows::EndJtagModeWhenIdle() {
    if (!jtagSession_ || running_) return;
    // The mode is left while the session still holds the lock; the other way round, other work
    // could reach a device still in JTAG mode.
    link_.protocol.LeaveJtagMode();
    jtagSession_.reset();
}
