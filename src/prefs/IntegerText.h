#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a whole text as a 32-bit integer, the way INI values and the speed
// edits are read: optional blanks around it, an optional sign, then decimal
// digits or hexadecimal digits after "$" or "0x". Hexadecimal takes up to
// eight digits as a 32-bit pattern ("$FFFFFFFF" is -1); a decimal number must
// fit a signed 32-bit integer. Anything else (empty text, trailing characters,
// overflow) is not an integer.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

// The value of the decimal digits a text starts with, as the time-out edits are
// read: "250ms" gives 250, an empty text or one that starts with another
// character gives 0. Saturates at the largest 32-bit value.
std::int32_t LeadingDigitsValue(std::string_view text);
