#include "cli/DeviceArguments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/TextHelpers.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool AllOf(const std::string& text, int (*test)(int)) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

}  // namespace

CommandLine SplitCommandLine(const std::vector<std::string>& args, bool takesYes) {
    CommandLine line;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (takesYes && arg == "--yes") {
            line.yes = true;
        } else if (arg.size() > 1 && arg[0] == '-' &&
                   !std::isdigit(static_cast<unsigned char>(arg[1]))) {
            line.unknownOptions.push_back(arg);
        } else {
            line.operands.push_back(arg);
        }
    }
    return line;
}

std::optional<MemoryType> ParseMemoryArgument(const std::string& text) {
    const std::string lower = Lower(text);
    if (lower == "sram") return MemoryType::Sram;
    if (lower == "flash") return MemoryType::Flash;
    return std::nullopt;
}

std::optional<int> ParseNumberArgument(const std::string& text, int maximum) {
    if (text.size() > 5 || !AllOf(text, ::isdigit)) return std::nullopt;
    const int value = std::stoi(text);
    if (value > maximum) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseAddressArgument(const std::string& text) {
    std::string digits = text;
    if (digits.starts_with("$")) {
        digits.erase(0, 1);
    } else if (Lower(digits).starts_with("0x")) {
        digits.erase(0, 2);
    }
    if (digits.size() > 5 || !AllOf(digits, ::isxdigit)) return std::nullopt;
    return static_cast<std::uint32_t>(ParseHexToken(digits));
}

std::string LowerExtension(const std::string& name) {
    return Lower(std::filesystem::path(name).extension().string());
}
