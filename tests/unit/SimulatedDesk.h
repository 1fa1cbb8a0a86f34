#pragma once

#include "StepClock.h"
#include "handler/DeviceDesk.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

// A desk over a fresh simulated Tarvel on a step clock, as the
// application builds one (not yet connected). Test rigs derive from it, so
// the simulator and the desk outlive the rig's own members.
struct SimulatedDesk {
    StepClock clock;
    SimulatedTarvel sim{clock};
    Settings settings;
    DeviceDesk desk{sim, clock, settings};
};
