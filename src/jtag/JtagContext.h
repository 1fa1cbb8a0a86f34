#pragma once

#include <cstdint>
#include <vector>

#include "jtag/TapState.h"

// What the JTAG operations remember between calls: the believed TAP state, the
// run parameters an XSVF file sets (they persist after a run and into the ID
// reads) and the vector buffers. One instance lives as long as the JTAG
// window; it holds no device or UI reference.
//
// Byte order: TdoExpected, TdoMask and TdoCaptured hold byte 0 = the most
// significant bits of the register, as XSVF files do; TdiBuffer and Capture
// are in shift order, byte 0 = bits 0..7 (the first bits shifted).
struct JtagContext {
    static constexpr int kBufferBytes = 65535;

    std::uint8_t TapState = tap::kUnknown;

    int RepeatCount = 0;            // XREPEAT, 0..255: retries a failing compare may take
    std::uint32_t RunTestTime = 0;  // XRUNTEST, microseconds
    std::uint8_t EndIrState = tap::kIdle;
    std::uint8_t EndDrState = tap::kIdle;
    int ErrorCount = 0;  // mismatching bytes of the last compare

    std::vector<std::uint8_t> TdiBuffer = std::vector<std::uint8_t>(kBufferBytes);
    std::vector<std::uint8_t> TdoExpected = std::vector<std::uint8_t>(kBufferBytes);
    std::vector<std::uint8_t> TdoMask = std::vector<std::uint8_t>(kBufferBytes);
    std::vector<std::uint8_t> TdoCaptured = std::vector<std::uint8_t>(kBufferBytes);
    // The last capture as it came from the device. A capture that times out
    // leaves it as it was, so the compare then sees the previous data.
    std::vector<std::uint8_t> Capture = std::vector<std::uint8_t>(kBufferBytes);
};
