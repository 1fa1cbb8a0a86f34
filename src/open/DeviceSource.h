#pragma once

#include <optional>
#include <string>

// Which Tarvel a program runs on, as its options name it.
struct DeviceSource {
    // The simulated Tarvel kept in this image file; an empty path names the
    // default image. Not set: the real Tarvel through libftdi1.
    std::optional<std::string> simulateImage;
    // The faults the simulated Tarvel shows (the --sim-fault list); ignored
    // for the real one.
    std::optional<std::string> simFaults;
    // A simulated USB bus with no Tarvel on it (work that needs none).
    bool nothingAttached = false;
};
