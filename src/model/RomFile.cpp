/*
 * Moves a ROM page between its file bytes and the word image. Reading overlays the bytes on the
 * caller's image, and writing encodes the whole image before the file is replaced.
 */
#include "model/RomFile.h"

#include <algorithm>

FileResult ReadRomFile(const std::filesystem::path& name, RomImage& image) {
    std::string bytes;
    FileResult result;
    result.message = ReadFileBytes(name, RomFileBytes, bytes);
    // This runs after a read error too, so a failed read can leave the image partly changed.
    DecodeRomBytes(bytes, image);
    result.count = static_cast<int>(bytes.size());
    return result;
}

void DecodeRomBytes(std::string_view bytes, RomImage& image) {
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), RomFileBytes); ++i) {
        const std::uint16_t byte = static_cast<unsigned char>(bytes[i]);
        std::uint16_t& word = image[i / 2];
        // Each byte replaces only its own half: bytes 12 34 56 (hex) set word 0 to 0x1234 and only
        // the high byte of word 1.
        word = i % 2 == 0 ? static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8))
                          : static_cast<std::uint16_t>((word & 0xFF00) | byte);
    }
}

FileResult WriteRomFile(const std::filesystem::path& name, const RomImage& image) {
    FileResult result;
    result.message = ReplaceFileContent(name, EncodeRomBytes(image));
    result.count = result.ok() ? RomFileBytes : 0;
    return result;
}

std::string EncodeRomBytes(const RomImage& image) {
    std::string bytes;
    bytes.reserve(RomFileBytes);
    for (const std::uint16_t word : image) {
        bytes += static_cast<char>(word >> 8);
        bytes += static_cast<char>(word & 0xFF);
    }
    return bytes;
}
