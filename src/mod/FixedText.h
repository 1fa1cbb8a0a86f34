#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text fields of fixed width in MOD records. Texts are Windows-1252 bytes.

// Every non-zero byte of the field in order; zero bytes are dropped wherever
// they stand, so a zero inside the field does not end the text.
std::string ReadFixedText(std::string_view field);

// Appends the first min(size, width) bytes of the text, then zero bytes up to
// the width: a text as long as the field has no terminating zero.
void WriteFixedText(std::string& out, std::size_t width, std::string_view text);
