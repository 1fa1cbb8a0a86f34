#pragma once

#include "StepClock.h"
#include "device/DeviceLink.h"
#include "port/SilentUi.h"
#include "sim/SimulatedTarvel.h"

// A device link connected to a fresh simulated Tarvel, on a clock that moves
// only when the code sleeps, so waits cost no real time.
struct LinkedSim {
    LinkedSim();
    LinkedSim(const LinkedSim&) = delete;
    LinkedSim& operator=(const LinkedSim&) = delete;

    StepClock clock;
    SimulatedTarvel sim{clock};
    SilentUi ui;
    DeviceLink link{sim, clock, ui};
};
