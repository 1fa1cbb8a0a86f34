#pragma once

#include <memory>
#include <string>

#include "mod/ModFile.h"
#include "mod/PosixModFile.h"

// What the MOD commands share: a MOD file opened for reading only (no ".bak"
// copy is made), and page positions typed on the command line.

// Opens the file and reads its header; the problem, empty on success. A file
// of the wrong size or tag gives the editor's "Wrong File Format".
std::string OpenModForReading(const std::string& name, std::unique_ptr<PosixModFile>& file,
                              ModFile& header);

// A page position: decimal digits only ("3", "003"), 1 or more. False for
// anything else.
bool ParsePagePosition(const std::string& text, int& position);
