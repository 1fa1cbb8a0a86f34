#pragma once

#include <optional>
#include <string>
#include <vector>

// What tarvel-manager's command line asks for, read before the window system
// starts so that --help, --version and mistakes need no display.
struct ManagerOptions {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // --simulate (empty: the default image) or --simulate=IMAGE.
    std::optional<std::string> simulateImage;
    std::optional<std::string> simFaults;  // --sim-fault=FAULTS
    std::vector<std::string> files;        // .rom .hex .sr .mod files to open
    std::string problem;                   // for Usage: what was not understood
};

// Reads the arguments after the program name; options and files may be
// mixed, "--" ends the options.
ManagerOptions ParseManagerOptions(const std::vector<std::string>& args);

// The text of --help.
std::string ManagerUsage();
