#pragma once

#include <string>

// File names made from page names when pages are extracted. Texts are
// Windows-1252.

// A page name as the stem of a file in the MOD file's folder: "/", "\" and
// control characters (codes below 32 and 127) become "_", and so does every
// leading ".", so that the name can neither reach another folder nor hide
// the file or name "." or "..".
std::string SafeFileStem(const std::string& pageName);

// The marker of the first of four settings register files.
inline constexpr const char* SrFileMarker = "_sr0.sr";

// The base of the four .sr files for a chosen name: the marker is appended
// when the file-name part lacks it, then everything from its first
// occurrence on is removed. "MYSR_sr0.sr" gives "MYSR", "y.sr" gives "y.sr".
std::string SrBaseName(const std::string& chosen);

// One of the four files: base + "_sr" + the set's digit + ".sr".
std::string SrFileName(const std::string& base, int set);
