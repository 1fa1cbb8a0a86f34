#include "disasm/LabelFiles.h"

#include <filesystem>
#include <string>

#include "model/Cp1252.h"
#include "model/FileIo.h"
#include "model/Utf8.h"
#include "port/UiPort.h"
#include "prefs/DataPath.h"

namespace {

// Far more than any label file needs; a larger file is read up to here.
constexpr std::size_t kMaxLabelFileBytes = 16 * 1024 * 1024;

// A file written in UTF-8 (as `tarvel xrom-table` prints) is taken to
// Windows-1252 like every text of the program; any other file is taken as it
// stands.
std::string LabelFileText(const std::string& bytes) {
    bool nonAscii = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const bool ascii = static_cast<unsigned char>(bytes[pos]) < 0x80;
        char32_t cp = 0;
        if (!DecodeUtf8(bytes, pos, cp)) return bytes;
        nonAscii = nonAscii || !ascii;
    }
    return nonAscii ? Utf8ToCp1252(bytes) : bytes;
}

// The file's contents; nothing when it is missing or cannot be read, and
// then `problem` holds the reason for a file that exists.
std::optional<std::string> ReadDataFile(const char* name, const DataPathEnvironment& env,
                                        std::string& problem) {
    const std::optional<std::filesystem::path> path = FindDataFile(name, env);
    if (!path) return std::nullopt;
    std::string bytes;
    problem = ReadFileBytes(*path, kMaxLabelFileBytes, bytes);
    if (!problem.empty()) return std::nullopt;
    return LabelFileText(bytes);
}

}  // namespace

LabelFiles LoadLabelFiles(const DataPathEnvironment& env, UiPort& ui) {
    LabelFiles files;
    std::string problem;
    if (const auto text = ReadDataFile(kSystemLabelsFileName, env, problem)) {
        files.systemLabels = SystemLabelFile::Parse(*text);
    } else {
        ui.warning("SYSTEMLABELS.TXT not found", problem);
    }
    problem.clear();
    if (const auto text = ReadDataFile(kXromFileName, env, problem)) {
        files.xromNames = XromNameFile::Parse(*text);
    } else if (!problem.empty()) {
        ui.warning(problem);
    }
    return files;
}
