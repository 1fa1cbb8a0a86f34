#include "model/RomFile.h"

FileResult ReadRomFile(const std::filesystem::path& name, RomImage& image) {
    std::string bytes;
    FileResult result;
    result.message = ReadFileBytes(name, RomFileBytes, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint16_t byte = static_cast<unsigned char>(bytes[i]);
        std::uint16_t& word = image[i / 2];
        word = i % 2 == 0 ? static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8))
                          : static_cast<std::uint16_t>((word & 0xFF00) | byte);
    }
    result.count = static_cast<int>(bytes.size());
    return result;
}

FileResult WriteRomFile(const std::filesystem::path& name, const RomImage& image) {
    std::string bytes;
    bytes.reserve(RomFileBytes);
    for (const std::uint16_t word : image) {
        bytes += static_cast<char>(word >> 8);
        bytes += static_cast<char>(word & 0xFF);
    }
    FileResult result;
    result.message = ReplaceFileContent(name, bytes);
    result.count = result.ok() ? RomFileBytes : 0;
    return result;
}
