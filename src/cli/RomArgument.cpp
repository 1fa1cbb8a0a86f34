/*
 * Chooses the ROM reader by the lower-cased extension and reduces each outcome to one string,
 * where empty means success.
 */
#include "cli/RomArgument.h"

#include <algorithm>
#include <cctype>

#include "model/ClonixHex.h"
#include "model/RomFile.h"

namespace {

std::string LowerExtension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string LoadRomArgument(const std::filesystem::path& name, RomImage& image) {
    const std::string extension = LowerExtension(name);
    if (extension == ".hex") return ImportClonixHex(name, image).message;
    if (extension != ".rom") return "Wrong Extension: a ROM image is read from a .rom or .hex file";
    const FileResult read = ReadRomFile(name, image);
    if (!read.ok()) return read.message;
    // A short file can still read without an error, so the count is compared here.
    if (read.count < RomFileBytes) {
        return "the file holds " + std::to_string(read.count) + " bytes, a ROM image has " +
               std::to_string(RomFileBytes);
    }
    return {};
}
