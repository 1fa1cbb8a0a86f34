/*
 * Puts a simulated device into a known state for tests: connected, with every SRAM page head
 * erased, and with a MOD editor beside it on a scripted user interface. A test places words or
 * whole pages directly into simulated SRAM or FLASH, runs an operation, then reads the memory back
 * or searches the report lines. The page helpers go through put and word, which pick the memory,
 * so one test body can serve both kinds.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModTestFiles.h"
#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "TempFolder.h"
#include "mod/ModEditor.h"
#include "model/MemoryMap.h"

// A connected simulated Tarvel, a desk over it and a MOD editor, for the
// MOD upload, backup and restore tests.
class ModDeviceTest : public ::testing::Test, protected SimulatedDesk {
  protected:
    ModDeviceTest() {
        settings.USBTimeOut = 40;
        settings.FLASHTimeout = 20;
        settings.Blocksize = 1024;
        desk.ApplySettings();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor. A failed connection is recorded, but the test body still runs.
        EXPECT_TRUE(desk.link.manager.ConnectAndIdentify().connected);
        // Every SRAM page free (head FFFFh) unless a test fills it.
        for (int r = 0; r <= MaxSramRom; ++r) {
            // Only the first PageHeadWords words are set; a test that needs a fully erased page
            // calls erasePage.
            for (std::uint32_t k = 0; k < PageHeadWords; ++k)
                sim.setSram(RomAddress(r) + k, ErasedWord);
        }
        ui.events.clear();
    }

    // 10-bit words that differ from page to page.
    static RomImage Pattern(int seed) {
        RomImage image{};
        for (std::size_t i = 0; i < image.size(); ++i) {
            // The mask keeps ten bits: with seed 1, word 0 is 13 and word 146 is 1035 & 3FFh = 11.
            // As 13 is odd, seeds less than 1024 apart differ in every word.
            image[i] =
                static_cast<std::uint16_t>((i * 7 + static_cast<std::size_t>(seed) * 13) & 0x3FF);
        }
        return image;
    }
    void put(MemoryType memory, std::uint32_t address, std::uint16_t word) {
        memory == MemoryType::Flash ? sim.setFlash(address, word) : sim.setSram(address, word);
    }
    std::uint16_t word(MemoryType memory, std::uint32_t address) const {
        return memory == MemoryType::Flash ? sim.flash(address) : sim.sram(address);
    }
    void putPage(MemoryType memory, int r, const RomImage& image) {
        for (std::uint32_t k = 0; k < RomWords; ++k) put(memory, RomAddress(r) + k, image[k]);
    }
    RomImage page(MemoryType memory, int r) const {
        RomImage image{};
        for (std::uint32_t k = 0; k < RomWords; ++k) image[k] = word(memory, RomAddress(r) + k);
        return image;
    }
    void erasePage(MemoryType memory, int r) {
        for (std::uint32_t k = 0; k < RomWords; ++k) put(memory, RomAddress(r) + k, ErasedWord);
    }
    // Report lines that start with `prefix`.
    std::vector<std::string> linesStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : ui.report()) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }
    int linesEnding(const std::string& suffix) const {
        const std::vector<std::string> lines = ui.report();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                // The length test must come first, or the unsigned subtraction would wrap for a
                // line shorter than the suffix.
                return l.size() >= suffix.size() &&
                       l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
            }));
    }

    ScriptedUi ui;
    // Holds on to ui, so ui must stay declared above it.
    ModEditor editor{ui};
    TempFolder folder;
};
