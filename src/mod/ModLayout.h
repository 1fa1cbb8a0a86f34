#pragma once

#include <array>
#include <cstdint>

// Byte layout of a MOD1 file: a 729-byte header at offset 0, then one
// 5188-byte record per 4K ROM page, page 1 first, no gap and no trailer.
inline constexpr std::uint64_t ModHeaderBytes = 729;
inline constexpr std::uint64_t ModPageBytes = 5188;
// A page image of 4096 ten-bit words packed four words to five bytes.
inline constexpr std::size_t PackedImageBytes = 5120;
// The free-form attribute bytes that end the header and every record.
inline constexpr std::size_t ModCustomBytes = 32;

inline constexpr const char* ModFormatTag = "MOD1";

using ModCustomHeader = std::array<std::uint8_t, ModCustomBytes>;

// File offset of page n (counting from 1).
constexpr std::uint64_t PageOffset(int n) {
    return ModHeaderBytes + static_cast<std::uint64_t>(n - 1) * ModPageBytes;
}

// True for 729 + k * 5188 bytes, k >= 0.
constexpr bool IsModFileSize(std::uint64_t size) {
    return size >= ModHeaderBytes && (size - ModHeaderBytes) % ModPageBytes == 0;
}

// Number of whole records a file of `size` bytes holds after its header.
constexpr std::uint64_t RecordsInFile(std::uint64_t size) {
    return size < ModHeaderBytes ? 0 : (size - ModHeaderBytes) / ModPageBytes;
}
