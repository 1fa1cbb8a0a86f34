/*
 * Sorts a command's arguments into flags, operands and unknown options, and turns operand texts
 * into numbers and memory types. The number parsers check length and digits before they convert,
 * so std::stoi and std::stoul do not throw, and refused input comes back as nullopt.
 */
#include "cli/DeviceArguments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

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
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (takesYes && arg == "--yes") {
            line.yes = true;
        } else if (arg == "--json") {
            line.json = true;
        } else if (arg == "--format" && i + 1 < args.size()) {
            // Moving i on keeps the value out of the operands. When --format is the last argument
            // it has no value and ends up among the unknown options.
            line.format = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-' &&
                   !std::isdigit(static_cast<unsigned char>(arg[1]))) {
            // A lone "-" and texts such as "-5" do not get here; they are operands.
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
    // Five digits reach at most 99999, which fits an int. "00012" gives 12, but "000012" is
    // refused for its length.
    if (text.size() > 5 || !AllOf(text, ::isdigit)) return std::nullopt;
    const int value = std::stoi(text);
    if (value > maximum) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseHexArgument(const std::string& text, std::uint32_t maximum) {
    std::string digits = text;
    if (digits.starts_with("$")) {
        digits.erase(0, 1);
    } else if (Lower(digits).starts_with("0x")) {
        digits.erase(0, 2);
    }
    // Eight hexadecimal digits fill 32 bits exactly, so the cast below loses nothing. "$1F" is
    // "1F" by now and gives 31; a bare "$" is empty and refused.
    if (digits.size() > 8 || !AllOf(digits, ::isxdigit)) return std::nullopt;
    const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    if (value > maximum) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseAddressArgument(const std::string& text) {
    return ParseHexArgument(text, 0xFFFFF);
}

std::string LowerExtension(const std::string& name) {
    return Lower(std::filesystem::path(name).extension().string());
}
