#pragma once

#include <cstdint>

// USB traffic of a workflow: one write or read is one driver call that moved
// data. Used by tests and benchmarks to compare how chatty a workflow is.
struct TransferCounter {
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
    std::uint64_t bytesWritten = 0;
    std::uint64_t bytesRead = 0;

    void reset() { *this = TransferCounter{}; }
};
