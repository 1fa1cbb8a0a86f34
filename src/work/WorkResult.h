#pragma once

#include <string>

// How a workflow ended, for the caller to test: a window renders it, the
// command line turns it into an exit status. `text` is the closing status or
// the message the person was shown (Windows-1252), empty when there is none.
struct WorkResult {
    enum class Outcome {
        Done,     // everything asked for happened
        Refused,  // nothing was done: the device is busy or not connected, a
                  // precondition failed, or the person answered No
        Failed,   // the device or a file failed; the text says how
        Stopped,  // the person stopped it; what was done before stays done
    };

    Outcome outcome = Outcome::Done;
    std::string text;

    static WorkResult Done(std::string text = {}) { return {Outcome::Done, std::move(text)}; }
    static WorkResult Refused(std::string text = {}) { return {Outcome::Refused, std::move(text)}; }
    static WorkResult Failed(std::string text = {}) { return {Outcome::Failed, std::move(text)}; }
    static WorkResult Stopped(std::string text = "STOPPED") {
        return {Outcome::Stopped, std::move(text)};
    }

    bool done() const { return outcome == Outcome::Done; }
};
