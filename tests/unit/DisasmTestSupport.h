#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "disasm/Disassembler.h"
#include "disasm/LabelFiles.h"
#include "model/RomImage.h"
#include "port/SilentUi.h"

// Hand-made ROM pages for the disassembler tests: words placed at offsets.
inline RomImage Page(std::initializer_list<std::pair<int, std::vector<std::uint16_t>>> blocks) {
    RomImage image{};
    for (const auto& [offset, words] : blocks)
        std::copy(words.begin(), words.end(), image.begin() + offset);
    return image;
}

// Options for a plain 4K page without FAT at base page A.
inline DisasmOptions NoFat() {
    DisasmOptions options;
    options.hasFat = false;
    return options;
}

inline std::vector<std::string> Listing(const RomImage& image, const DisasmOptions& options,
                                        const LabelFiles& labels = {},
                                        const RomImage* upper = nullptr) {
    SilentUi ui;
    return DisassembleRom(image, upper, options, labels, ui);
}

// The first listing line that starts with the text after the label column
// (address and the words), or "" when there is none.
inline std::string LineAt(const std::vector<std::string>& lines, const std::string& address) {
    for (const std::string& line : lines) {
        if (line.size() > 12 && line.compare(12, address.size(), address) == 0) return line;
    }
    return {};
}

inline bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The line without trailing blanks, for comparing with literal texts.
inline std::string Trimmed(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}
