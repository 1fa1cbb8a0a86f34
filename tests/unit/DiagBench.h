/*
 * Test fixture that connects a desk to the simulator before a test body runs and offers lookups
 * into device memory and into the lines the scripted UI has reported.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "SimulatedDesk.h"

// A connected desk over a fresh simulator for the diagnostics tests.
class DiagBench : public ::testing::Test, protected SimulatedDesk {
  protected:
    // The timeouts go in before the connection uses them, and the events are cleared last so that
    // a test's report starts without the connection's lines.
    DiagBench() {
        settings.USBTimeOut = 40;
        settings.FLASHTimeout = 20;
        desk.ApplySettings();
        ConnectionManager::Identification found;
        EXPECT_TRUE(desk.Connect(ui, found).done());
        ui.events.clear();
    }

    std::uint16_t device(MemoryType memory, std::uint32_t address) const {
        return memory == MemoryType::Sram ? sim.sram(address) : sim.flash(address);
    }
    bool reportHas(const std::string& line) const {
        const auto lines = ui.report();
        return std::ranges::find(lines, line) != lines.end();
    }
    long reportCount(const std::string& line) const {
        return std::ranges::count(ui.report(), line);
    }

    ScriptedUi ui;
};
