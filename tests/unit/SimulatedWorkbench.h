#pragma once

#include "StepClock.h"
#include "handler/Workbench.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

// A workbench over a fresh simulated Tarvel on a step clock, as the
// application builds one (not yet connected). Test rigs derive from it, so
// the simulator and the workbench outlive the rig's own members.
struct SimulatedWorkbench {
    StepClock clock;
    SimulatedTarvel sim{clock};
    Settings settings;
    Workbench bench{sim, clock, settings};
};
