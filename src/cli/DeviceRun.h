#pragma once

#include <functional>
#include <ostream>

#include <string>

#include "cli/DeviceOptions.h"
#include "device/DeviceChoice.h"
#include "work/WorkResult.h"

class Clock;
class FtDriver;
class TerminalUi;
class DeviceDesk;

// How a Tarvel is chosen and tried again on the command line.
extern const ChoiceWords kCommandLineChoice;

// What a command does with the driver the options pick: subject names the
// device in messages; returns the exit status.
using DriverWork =
    std::function<int(FtDriver& driver, Clock& clock, const std::string& subject, bool simulated)>;

// Makes the driver the options pick (the real Tarvel through libftdi1, or the
// simulated one with its image file and faults), with the traffic log of -v
// or --trace when asked for, and runs work on it. A simulator image is written
// back at the end only when it loaded fine: a damaged image stops the command
// before anything is done (status 1) and stays as it is. A traffic log that
// cannot be written fails the command.
int WithDeviceDriver(const DeviceOptions& options, std::ostream& err, const DriverWork& work);

// What a device command does once connected; returns the exit status.
using DeviceWork = std::function<int(DeviceDesk& desk, TerminalUi& ui)>;

// On the driver the options pick (see WithDeviceDriver), connects to the
// Tarvel as the main window does, runs work, disconnects. When no Tarvel can
// be used the message says why: none found, several without --serial, the
// chosen one missing, or one that this user may not open. `yes` answers
// every question Yes.
int RunOnDevice(const DeviceOptions& options, bool yes, std::ostream& out, std::ostream& err,
                const DeviceWork& work);

// Runs work on a desk over a simulated bus with no Tarvel on it: work that
// needs no device, such as an XSVF simulation. Returns work's exit status.
int RunWithoutDevice(const std::function<int(DeviceDesk& desk)>& work);

// The exit status for a workflow's result: 0 when done, the stop status when
// stopped on request (Interrupt.h; err says "STOPPED"), 1 otherwise. The
// result's text is shown on err unless a message already said it (for a
// refusal: any message), or the link was lost (its one message was shown).
int ResultStatus(const WorkResult& result, TerminalUi& ui, const DeviceDesk& desk);
