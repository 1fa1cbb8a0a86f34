// An XSVF file of any content played on the simulated device: byte 0 chooses
// a simulation (bit 0, nothing may reach the device), trace (bit 1) and step
// mode (bit 2); the file follows. Never a real device.
//
// A real play honours every wait the file asks for (XRUNTEST up to 2^32 us,
// grown on each of up to 255 retries), so one input may ask for days of
// modelled time. Each input gets kModelledLimitMs of it; a play that would
// take longer ends there and the next input starts on a fresh link.

#include <cstdlib>
#include <memory>

#include "LinkedSim.h"
#include "ScratchFile.h"
#include "jtag/JtagContext.h"
#include "jtag/TapState.h"
#include "jtag/XsvfPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("input.xsvf");
    if (size == 0) return 0;
    // One connected link and JTAG context for the whole session, as the JTAG
    // window keeps them; a fresh link per input would spend most of the time
    // clearing its buffers. Each run starts from the context's start values.
    static constexpr long kModelledLimitMs = 10 * 60 * 1000;
    static auto linked = std::make_unique<LinkedSim>();
    static JtagContext context;
    LinkedSim& s = *linked;
    context.TapState = tap::kUnknown;
    context.RepeatCount = 0;
    context.RunTestTime = 0;
    context.EndIrState = tap::kIdle;
    context.EndDrState = tap::kIdle;
    XsvfPlayer player;
    if (player.OpenXsvf(file.Write(data + 1, size - 1), s.ui) != 1) std::abort();

    XsvfRunOptions options;
    options.simulate = data[0] & 0x01;
    const bool trace = data[0] & 0x02;
    const bool step = data[0] & 0x04;
    options.trace = [trace] { return trace; };
    options.step = [step] { return step; };
    const int writesBefore = s.sim.writeCount();
    s.clock.limitMs = s.clock.elapsedMs() + kModelledLimitMs;
    try {
        player.PlayXsvf(s.link.protocol, context, s.ui, options);
    } catch (const StepClock::Overrun&) {
        linked = std::make_unique<LinkedSim>();
        return 0;
    }
    s.clock.limitMs = 0;
    if (options.simulate && s.sim.writeCount() != writesBefore) std::abort();
    if (player.BytesRead() > player.FileSize()) std::abort();
    return 0;
}
