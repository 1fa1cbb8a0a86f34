#pragma once

#include <string>
#include <string_view>

// The core holds every text as a byte string in the Windows-1252 code page:
// file contents, messages and the HP-41 character tables all produce such
// bytes. These two functions are the only bridge to Unicode; every place
// where a text reaches a person (windows, terminal) goes through them.

// Decodes Windows-1252 bytes into UTF-8. The five codes the code page leaves
// undefined (81h, 8Dh, 8Fh, 90h, 9Dh) become the C1 code points U+0081 etc.,
// so every byte has exactly one character and the conversion is lossless.
std::string Cp1252ToUtf8(std::string_view text);

// Encodes UTF-8 text (typed by a person) as Windows-1252. A character the code
// page cannot hold, and every malformed UTF-8 sequence, becomes '?'.
// Utf8ToCp1252(Cp1252ToUtf8(t)) == t for every byte string t.
std::string Utf8ToCp1252(std::string_view text);
