#pragma once

#include <string_view>

// Whether an option takes a value: none, one it cannot do without
// ("--serial=SN" or "--serial SN"), or one it may have ("--simulate[=IMAGE]",
// only in the "=" form so that the next operand is never taken for it).
enum class OptionValue { None, Required, Optional };

// One option of the command line, as the parser, the help texts, the manual
// page and the shell completion see it.
struct OptionSpec {
    std::string_view name;  // the long form without "--"; empty for a letter only
    char letter = 0;        // the short form ("-y"), 0 for none
    OptionValue value = OptionValue::None;
    std::string_view valueName;  // "SN", "FILE"; empty without a value
    std::string_view help;       // one line, lower case, no full stop
};
