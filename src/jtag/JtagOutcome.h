#pragma once

#include <string>

// How a JTAG workflow ended, for the window or command that started it.
struct JtagOutcome {
    enum class Status { Done, Failed, Stopped, Cancelled };
    Status status = Status::Done;
    // Done: "DONE"; Stopped: "STOPPED"; Failed: why, for a detail text;
    // Cancelled (the person answered No): empty.
    std::string text;

    bool done() const { return status == Status::Done; }
};
