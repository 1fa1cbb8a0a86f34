#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "StepClock.h"
#include "sim/SimulatedTarvel.h"

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr bool kSram = true;
inline constexpr bool kFlash = false;

// The five pin settings of a memory strobe: /X_STROBE low, one /X_CLK pulse, high.
inline Bytes strobe(std::uint8_t extraPins = 0) {
    Bytes out;
    for (std::uint8_t v : {0x08, 0x00, 0x01, 0x00, 0x08}) {
        out.insert(out.end(), {0x80, static_cast<std::uint8_t>(v | extraPins), 0x3B});
    }
    return out;
}

// A read frame (24 bits: 00, memory, 1, address) followed by the strobe and a
// 2-byte clock-in, built independently of the simulator.
inline Bytes readFrame(bool sram, std::uint32_t address, std::uint8_t extraPins = 0) {
    const std::uint32_t bits = (sram ? 0x4u : 0u) | 0x8u | (address & 0xFFFFF) << 4;
    Bytes out = {0x80, static_cast<std::uint8_t>(0x08 | extraPins), 0x3B, 0x19, 0x02, 0x00};
    for (int i = 0; i < 3; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    const Bytes s = strobe(extraPins);
    out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), {0x28, 0x01, 0x00});
    return out;
}

// A write frame (40 bits: 00, 16 data bits, memory, 0, address) and the strobe.
inline Bytes writeFrame(bool sram, std::uint32_t address, std::uint16_t data,
                        std::uint8_t extraPins = 0) {
    const std::uint64_t bits = std::uint64_t{data} << 2 | (sram ? 1ull : 0ull) << 18 |
                               std::uint64_t{address & 0xFFFFF} << 20;
    Bytes out = {0x80, static_cast<std::uint8_t>(0x08 | extraPins), 0x3B, 0x19, 0x04, 0x00};
    for (int i = 0; i < 5; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    const Bytes s = strobe(extraPins);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A simulator opened and put into the MPSSE mode the way the device link does,
// with the memory handed to the PC (/X_EN low).
struct SimHost {
    explicit SimHost(SimConfig config = {}) : sim(clock, std::move(config)) {
        EXPECT_EQ(sim.OpenEx(sim.config().attached.at(0).description.c_str(),
                             FT_OPEN_BY_DESCRIPTION, handle),
                  FT_OK);
        EXPECT_EQ(sim.SetBitMode(handle, 0x3B, FT_BITMODE_MPSSE), FT_OK);
        send({0x80, 0x08, 0x3B, 0x82, 0x08, 0x08, 0x85});
    }

    // One driver write of the bytes.
    void write(const Bytes& bytes) {
        std::uint32_t written = 0;
        EXPECT_EQ(
            sim.Write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), written),
            FT_OK);
        EXPECT_EQ(written, bytes.size());
    }

    // Writes the bytes and returns what is readable at once.
    Bytes send(const Bytes& bytes) {
        write(bytes);
        return drain();
    }

    Bytes drain() {
        std::uint32_t waiting = 0;
        EXPECT_EQ(sim.GetQueueStatus(handle, waiting), FT_OK);
        Bytes out(waiting);
        std::uint32_t got = 0;
        if (waiting > 0) {
            EXPECT_EQ(sim.Read(handle, out.data(), waiting, got), FT_OK);
        }
        out.resize(got);
        return out;
    }

    std::uint32_t waiting() {
        std::uint32_t count = 0;
        EXPECT_EQ(sim.GetQueueStatus(handle, count), FT_OK);
        return count;
    }

    std::uint16_t readWord(bool sram, std::uint32_t address) {
        const Bytes reply = send(readFrame(sram, address));
        EXPECT_EQ(reply.size(), 2u);
        return reply.size() == 2 ? static_cast<std::uint16_t>(reply[0] | reply[1] << 8) : 0;
    }

    void writeWord(bool sram, std::uint32_t address, std::uint16_t data) {
        EXPECT_TRUE(send(writeFrame(sram, address, data)).empty());
    }

    // FLASH command cycles, each its own write as the device link sends them.
    void cycles(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> list) {
        for (const auto& [address, data] : list) writeWord(kFlash, address, data);
    }

    std::uint8_t lowPinsRead() {
        const Bytes reply = send({0x81, 0x87});
        EXPECT_EQ(reply.size(), 1u);
        return reply.empty() ? 0 : reply[0];
    }

    StepClock clock;
    SimulatedTarvel sim;
    FtHandle handle = 0;
};

}  // namespace simtest
