#pragma once

#include <string>
#include <string_view>

// Makes UTF-8 text safe to write to a terminal. Text read from files (ROM
// names map to C0 codes such as ESC) could otherwise carry escape sequences
// that the terminal would execute. C0 controls and DEL become their visible
// control pictures (U+2400..U+241F, U+2421); C1 controls and malformed UTF-8
// become U+FFFD. Every other character is kept.
std::string TerminalText(std::string_view utf8);
