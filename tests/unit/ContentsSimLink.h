#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "ScriptedUi.h"
#include "StepClock.h"
#include "device/DeviceLink.h"
#include "model/MemoryMap.h"
#include "sim/SimulatedTarvel.h"
#include "work/DeviceBusy.h"

namespace contentstest {

// A connected link on the simulated device with every SRAM page head wiped
// (FFFFh), so only the pages a test writes look like ROMs. The USB time-out is
// short because only failure paths wait for it.
struct SimLink {
    explicit SimLink(SimConfig config = {}) : sim(clock, std::move(config)) {
        link.transport.SetUSBTimeOut(40);
        EXPECT_TRUE(link.manager.ConnectAndIdentify().connected);
        for (int page = 0; page < 64; ++page) wipeHead(MemoryType::Sram, page);
        ui.events.clear();
    }

    void put(MemoryType memory, std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) {
            if (memory == MemoryType::Sram) {
                sim.setSram(address++, w);
            } else {
                sim.setFlash(address++, w);
            }
        }
    }

    // A ROM head: XROM, function count and the first FAT entry, the rest of
    // the 16 words zero (all HP-41 words, so the page counts as a ROM).
    void putHead(MemoryType memory, int page, std::uint16_t xrom, std::uint16_t functions,
                 std::uint16_t hi, std::uint16_t lo) {
        put(memory, RomAddress(page),
            {xrom, functions, hi, lo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    void wipeHead(MemoryType memory, int page) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            put(memory, RomAddress(page) + i, {ErasedWord});
        }
    }

    StepClock clock;
    SimulatedTarvel sim;
    ScriptedUi ui;
    DeviceLink link{sim, clock, ui};
    DeviceBusy busy;
};

}  // namespace contentstest
