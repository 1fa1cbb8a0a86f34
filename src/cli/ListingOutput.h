#pragma once

#include <ostream>
#include <string>
#include <vector>

// Writes Windows-1252 listing lines as UTF-8, one per output line, with
// control characters made visible.
void WriteListing(std::ostream& out, const std::vector<std::string>& lines);
