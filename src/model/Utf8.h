#pragma once

#include <string>
#include <string_view>

// Minimal UTF-8 coding, shared by the code page conversion and the places that
// must inspect the characters of a UTF-8 text.

// Appends the UTF-8 form of code point cp (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// Reads the sequence that starts at text[pos] and advances pos past it.
// A malformed sequence (stray continuation byte, truncation, overlong form,
// surrogate, value above U+10FFFF) advances pos by one byte and returns false.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp);
