#pragma once

#include <optional>

#include "disasm/SystemLabelFile.h"
#include "disasm/XromNameFile.h"

class UiPort;
struct DataPathEnvironment;

inline constexpr char kSystemLabelsFileName[] = "SYSTEMLABELS.TXT";
inline constexpr char kXromFileName[] = "XROM.TXT";

// The two label files of a disassembler run; a file that was not found is
// absent and its lookups find nothing.
struct LabelFiles {
    std::optional<SystemLabelFile> systemLabels;
    std::optional<XromNameFile> xromNames;
};

// Reads both files from the data folders. A missing or unreadable
// SYSTEMLABELS.TXT is reported as the warning "SYSTEMLABELS.TXT not found"
// (the detail names the reason when the file exists); a missing XROM.TXT only
// leaves XROM names unknown, an unreadable one is warned about.
LabelFiles LoadLabelFiles(const DataPathEnvironment& env, UiPort& ui);
