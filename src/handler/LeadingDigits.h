#pragma once

#include <string>

// The number the decimal digits at the start of `text` spell, read up to the
// first character that is not a digit; 0 when the text does not start with a
// digit. Saturates at 999,999,999, far above any number a field accepts.
int LeadingDigits(const std::string& text);
