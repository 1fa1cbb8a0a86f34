// The simulator's driver calls and MPSSE interpreter fed an arbitrary
// program. Byte 0 builds the board (bits 0-1 the FLASH chip, bit 2 a single
// SRAM, bits 3-4 reply pieces); then each step is one byte:
//   0xxxxxxx  Write the next x + 1 bytes of the input
//   100xxxxx  Read whatever is waiting
//   101xxxxx  let x ms pass
//   110xxxxx  SetBitMode: MPSSE when x is odd, else reset (the next byte is the mask)
//   111xxxxx  ResetDevice when x is 0, else SetLatencyTimer(x)

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "StepClock.h"
#include "sim/SimulatedTarvel.h"

namespace {

SimConfig BoardOf(std::uint8_t bits) {
    SimConfig config;
    static constexpr FlashBoot kChips[] = {FlashBoot::Top, FlashBoot::Bottom, FlashBoot::Absent,
                                           FlashBoot::Top};
    config.flash = kChips[bits & 3];
    config.doubleSram = (bits & 0x04) == 0;
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    StepClock clock;
    SimulatedTarvel sim(clock, BoardOf(data[0]));
    sim.faults().replyChunkBytes = (data[0] >> 3) & 3;
    sim.faults().replyChunkDelayMs = 1;
    FtHandle handle = 0;
    if (sim.OpenEx(sim.config().attached.at(0).description.c_str(), FT_OPEN_BY_DESCRIPTION,
                   handle) != FT_OK ||
        sim.SetBitMode(handle, 0x3B, FT_BITMODE_MPSSE) != FT_OK) {
        std::abort();
    }

    std::vector<std::uint8_t> reply;
    for (std::size_t at = 1; at < size;) {
        const std::uint8_t step = data[at++];
        const std::uint8_t x = step & 0x1F;
        FtStatus status = FT_OK;
        if ((step & 0x80) == 0) {
            const std::uint32_t count = std::min<std::size_t>(step + 1u, size - at);
            std::uint32_t written = 0;
            status = sim.Write(handle, data + at, count, written);
            if (written != count) std::abort();
            at += count;
        } else if ((step & 0xE0) == 0x80) {
            std::uint32_t waiting = 0;
            status = sim.GetQueueStatus(handle, waiting);
            reply.assign(waiting + 1, 0);
            std::uint32_t got = 0;
            if (status == FT_OK) status = sim.Read(handle, reply.data(), waiting, got);
            if (got > waiting) std::abort();
        } else if ((step & 0xE0) == 0xA0) {
            clock.advanceMs(x);
        } else if ((step & 0xE0) == 0xC0) {
            const std::uint8_t mask = at < size ? data[at++] : 0;
            status = sim.SetBitMode(handle, mask, x & 1 ? FT_BITMODE_MPSSE : FT_BITMODE_RESET);
        } else {
            status = x == 0 ? sim.ResetDevice(handle) : sim.SetLatencyTimer(handle, x);
        }
        if (status != FT_OK) std::abort();
    }
    return 0;
}
