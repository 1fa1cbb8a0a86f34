#pragma once

#include <memory>
#include <optional>
#include <string>

#include "jtag/CpldReads.h"
#include "jtag/JtagContext.h"
#include "jtag/XsvfPlayer.h"
#include "work/WorkResult.h"

class DeviceBusy;
class DeviceSession;
class UiPort;
struct DeviceLink;

// The CPLD firmware work of the JTAG window and the command line: XSVF plays,
// the device ID and firmware version reads, the debug "Enable JTAG" mode and
// the firmware read after a connect. Owns the JTAG state that persists between
// them (run parameters, vector buffers, the open XSVF file).
//
// Device work takes the device lock through a session. An enabled JTAG mode
// keeps its session (and so the lock) until it is switched off; the window's
// own work runs under it meanwhile, other windows' work is refused.
class JtagWorkflows {
  public:
    // Why a close or an exit is refused while Programming().
    static constexpr const char* kProgrammingRunning = "CPLD programming running";
    static constexpr const char* kProgrammingRunningDetail =
        "Wait until it has ended: a CPLD left half programmed stops the Tarvel from working.";

    JtagWorkflows(DeviceLink& link, DeviceBusy& busy);
    ~JtagWorkflows();
    JtagWorkflows(const JtagWorkflows&) = delete;
    JtagWorkflows& operator=(const JtagWorkflows&) = delete;

    // "Open": the panel text (file name without folder, "Error opening file"),
    // nothing when the dialog was cancelled.
    std::optional<std::string> OpenChosenFile(UiPort& ui) { return player.OpenChosenFile(ui); }
    // "Program": plays the open file. confirm asks "DO YOU REALLY WANT TO
    // CHANGE FIRMWARE?" first (No is Refused). A simulation needs neither the
    // device nor the lock and ends at a stop request; a real play cannot be
    // stopped (Programming() is true meanwhile). Failed runs carry the reason.
    WorkResult Program(UiPort& ui, const XsvfRunOptions& options, bool confirm = true);
    // "Device ID" and "FW Version": the reports go to ui's report lines. Both
    // end at a stop request without a report. Failed when the ID check or a
    // row read mismatched (the report stands) or the link was lost.
    WorkResult DeviceId(UiPort& ui);
    WorkResult FirmwareVersion(UiPort& ui);
    // The text for the connection's FirmwareId; runs inside the connect's
    // session. The retries and errors of the read are kept in
    // LastFirmwareIdErrors.
    std::string ReadFirmwareId(UiPort& ui);
    int LastFirmwareIdErrors() const { return lastFirmwareIdErrors_; }

    // "Enable JTAG" / "Disable JTAG": switches JTAG mode on (usbProgramming:
    // JTAG clock and all pins driven, else only /X_PE) and holds the lock, or
    // switches it off and releases the lock. Refused while other work holds
    // the lock or no Tarvel is connected.
    WorkResult ToggleJtag(UiPort& ui, bool usbProgramming);
    bool JtagEnabled() const { return jtagSession_ != nullptr; }
    // Switches an enabled JTAG mode off unless work runs under it (closing
    // the program).
    void EndJtagModeWhenIdle();

    // A real XSVF play runs: the CPLD is half programmed until it ends, so
    // nothing may end the program or the run meanwhile.
    bool Programming() const { return programming_; }
    // Some work of these workflows runs (a play, a read).
    bool Running() const { return running_; }

    JtagContext context;
    XsvfPlayer player;

  private:
    // Runs work on the device: under the JTAG mode's session when one is
    // held, else under a session of its own. Refused when the lock is held
    // elsewhere or no Tarvel is connected.
    template <class Work>
    WorkResult onDevice(UiPort& ui, Work&& work);

    DeviceLink& link_;
    DeviceBusy& busy_;
    std::unique_ptr<DeviceSession> jtagSession_;
    bool programming_ = false;
    bool running_ = false;
    int lastFirmwareIdErrors_ = 0;
};
