#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "handler/Workbench.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

// A connected workbench over a fresh simulator for the diagnostics tests.
class DiagBench : public ::testing::Test {
  protected:
    DiagBench() {
        settings.USBTimeOut = 40;
        settings.FLASHTimeout = 20;
        bench.ApplySettings();
        ConnectionManager::Identification found;
        EXPECT_TRUE(bench.Connect(ui, found).done());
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

    StepClock clock;
    SimulatedTarvel sim{clock};
    ScriptedUi ui;
    Settings settings;
    Workbench bench{sim, clock, settings};
};
