#pragma once

#include <functional>
#include <ostream>

#include "cli/DeviceOptions.h"
#include "handler/WorkResult.h"

class TerminalUi;
class Workbench;

// What a device command does once connected; returns the exit status.
using DeviceWork = std::function<int(Workbench& bench, TerminalUi& ui)>;

// Opens the device the options pick (the real Tarvel through libftdi1, or the
// simulated one with its image file and faults), connects to it as the main
// window does, runs work, disconnects. A simulator image is written back at
// the end only when it loaded fine: a damaged image stops the command before
// anything is done (status 1) and stays as it is. `yes` answers every
// question Yes.
int RunOnDevice(const DeviceOptions& options, bool yes, std::ostream& out, std::ostream& err,
                const DeviceWork& work);

// The exit status for a workflow's result: 0 when done, the stop status when
// stopped on request (Interrupt.h; err says "STOPPED"), 1 otherwise. The
// result's text is shown on err unless a message already said it (for a
// refusal: any message), or the link was lost (its one message was shown).
int ResultStatus(const WorkResult& result, TerminalUi& ui, const Workbench& bench);
