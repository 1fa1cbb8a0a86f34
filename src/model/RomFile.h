#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "model/FileIo.h"
#include "model/RomImage.h"

// A .rom file is the bare page: 4096 words, word 0 first, each word high byte
// first. No header, length or checksum of its own.
inline constexpr int RomFileBytes = 2 * RomWords;

// Reads at most RomFileBytes bytes from the start of the file into the image.
// A shorter file replaces only as many leading bytes as it holds (the rest of
// the image keeps its content); bytes beyond are ignored. count = bytes read.
// Words keep all 16 bits as stored.
FileResult ReadRomFile(const std::filesystem::path& name, RomImage& image);
// The same from the file's bytes (standard input, say).
void DecodeRomBytes(std::string_view bytes, RomImage& image);

// Writes the 16-bit words of the image, replacing the file only once the new
// content is safely on disk. count = bytes written (RomFileBytes, or 0).
FileResult WriteRomFile(const std::filesystem::path& name, const RomImage& image);
// The bytes WriteRomFile writes.
std::string EncodeRomBytes(const RomImage& image);
