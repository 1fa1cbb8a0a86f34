#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceLink.h"
#include "jtag/JtagContext.h"
#include "jtag/JtagPort.h"
#include "sim/SimulatedTarvel.h"

namespace jtagtest {

using Bytes = std::vector<std::uint8_t>;

// A connected link on the simulated device and a fresh JTAG context; what
// the connection wrote is forgotten. The USB time-out is short because only
// failure paths wait for it.
struct JtagSimLink {
    explicit JtagSimLink(SimConfig config = {}) : sim(clock, std::move(config)) {
        link.transport.SetUSBTimeOut(40);
        EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
        sim.startWriteLog();
        ui.events.clear();
    }

    JtagPort port(bool stoppable = false) {
        return JtagPort(link.transport, context, ui, stoppable);
    }

    // JTAG mode entered, then the stream so far forgotten.
    void enterJtag() {
        link.protocol.EnterJtagMode(true);
        sim.startWriteLog();
    }

    StepClock clock;
    SimulatedTarvel sim;
    ScriptedUi ui;
    DeviceLink link{sim, clock, ui};
    JtagContext context;
};

}  // namespace jtagtest
