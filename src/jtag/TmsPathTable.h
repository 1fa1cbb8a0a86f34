#pragma once

#include <cstdint>

// One TMS sequence through the TAP controller's state graph: `count` clocks,
// TMS for clock i in bit i of `pattern` (sent least significant bit first).
struct TmsPath {
    std::uint8_t pattern = 0;
    std::uint8_t count = 0;
};

// The path from one known state to another (both 0..15). Most paths are the
// shortest ones; a few take a longer loop (DRCAPTURE to DRSELET goes through
// RUNTEST/IDLE). A state to itself is one TMS 1 clock for RESET, one TMS 0
// clock for the stable states and a closed loop for the others. Three paths
// need 8 clocks (DRCAPTURE, DRSHIFT and DRPAUSE to IREXIT2).
TmsPath TmsPathTable(std::uint8_t from, std::uint8_t to);
