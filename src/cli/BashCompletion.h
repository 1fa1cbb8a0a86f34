#pragma once

#include <string>

// A bash completion script for tarvel made from the command tables:
// command names first, then each command's options (with the device options
// of a device command) and file names.
std::string BashCompletionScript();
