#include "cli/RomInfoCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/TerminalText.h"
#include "model/ClonixHex.h"
#include "model/Cp1252.h"
#include "model/RomAnalysis.h"
#include "model/RomFile.h"

namespace {

constexpr std::string_view Usage = "Usage: tarvel rom-info FILE...\n";

std::string LowerExtension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Loads the image a file holds; returns the problem, empty on success.
std::string LoadImage(const std::filesystem::path& name, RomImage& image) {
    const std::string extension = LowerExtension(name);
    if (extension == ".hex") return ImportClonixHex(name, image).message;
    if (extension != ".rom") return "Wrong Extension: a ROM image is read from a .rom or .hex file";
    const FileResult read = ReadRomFile(name, image);
    if (!read.ok()) return read.message;
    if (read.count < RomFileBytes) {
        return "the file holds " + std::to_string(read.count) + " bytes, a ROM image has " +
               std::to_string(RomFileBytes);
    }
    return {};
}

}  // namespace

int RomInfoCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) {
        err << Usage;
        return ExitUsage;
    }
    if (files.size() == 1 && (files[0] == "--help" || files[0] == "-h")) {
        out << Usage;
        return ExitOk;
    }
    int status = ExitOk;
    bool first = true;
    for (const std::string& file : files) {
        RomImage image{};
        const std::string problem = LoadImage(file, image);
        if (!problem.empty()) {
            err << "tarvel rom-info: " << TerminalText(file) << ": " << TerminalText(problem)
                << '\n';
            status = ExitFailure;
            continue;
        }
        if (!first) out << '\n';
        first = false;
        // The file name is the command line's own (UTF-8) text; the report is
        // Windows-1252 like every text of the core.
        out << "ROM Filename    : " << TerminalText(file) << '\n';
        std::vector<std::string> lines;
        RomInfoReport(image, lines);
        for (const std::string& line : lines) out << TerminalText(Cp1252ToUtf8(line)) << '\n';
    }
    return status;
}
