/*
 * Turns page names into harmless file stems, and chosen names into the base and the four names of
 * a settings register set.
 */
#include "mod/ExtractFileName.h"

#include "model/TextHelpers.h"

std::string SafeFileStem(const std::string& pageName) {
    std::string stem = pageName;
    for (char& c : stem) {
        // Unsigned, because Windows-1252 letters above 127 can be negative as plain char and would
        // then pass for control codes.
        const auto code = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || code < 32 || code == 127) c = '_';
    }
    for (char& c : stem) {
        if (c != '.') break;
        c = '_';
    }
    return stem;
}

std::string SrBaseName(const std::string& chosen) {
    const std::size_t slash = chosen.find_last_of('/');
    const std::size_t namePart = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the name part keeps a marker inside a folder name from cutting the path.
    const std::size_t marker = chosen.find(SrFileMarker, namePart);
    return marker == std::string::npos ? chosen : chosen.substr(0, marker);
}

std::string SrFileName(const std::string& base, int set) {
    return base + "_sr" + HexDigit(set) + ".sr";
}
