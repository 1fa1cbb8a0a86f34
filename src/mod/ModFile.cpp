/*
 * Converts a MOD file header between its bytes and a ModFile, and reads or sets the page count it
 * carries. Two tables of member pointers fix the field order, and EncodeModHeader and
 * DecodeModHeader both walk them, so a field added to a table takes part in both directions.
 * PageCount and SetPageCount choose between NumPages and the custom bytes through the same test,
 * HasCustomPageCount.
 */
#include "mod/ModFile.h"

#include <algorithm>
#include <array>

#include "mod/FixedText.h"

namespace {

struct TextField {
    std::string ModFile::*member;
    std::size_t width;
};

// The text fields in file order, from offset 0.
constexpr std::array<TextField, 8> kTextFields{{
    {&ModFile::Format, 5},
    {&ModFile::Title, 50},
    {&ModFile::Version, 10},
    {&ModFile::PartNumber, 20},
    {&ModFile::Author, 50},
    {&ModFile::Copyright, 100},
    {&ModFile::License, 200},
    {&ModFile::Comments, 255},
}};

// The byte fields in file order, after the texts (offset 690).
constexpr std::array<std::uint8_t ModFile::*, 7> kByteFields{
    &ModFile::Category, &ModFile::Hardware,   &ModFile::MemModules, &ModFile::XMemModules,
    &ModFile::Original, &ModFile::AutoUpdate, &ModFile::NumPages,
};

}  // namespace

ModFile NewModHeader() {
    ModFile header;
    header.Format = ModFormatTag;
    return header;
}

std::string EncodeModHeader(const ModFile& header) {
    std::string bytes;
    bytes.reserve(ModHeaderBytes);
    for (const TextField& field : kTextFields) {
        WriteFixedText(bytes, field.width, header.*field.member);
    }
    for (auto member : kByteFields) bytes += static_cast<char>(header.*member);
    bytes.append(header.CustomHeader.begin(), header.CustomHeader.end());
    return bytes;
}

// The text widths add up to 690 and the byte fields end at 697, so the 32 custom bytes finish
// exactly at 729. The byte indexing is unchecked, which is why a full header is required.
ModFile DecodeModHeader(std::string_view bytes) {
    ModFile header;
    std::size_t at = 0;
    for (const TextField& field : kTextFields) {
        header.*field.member = ReadFixedText(bytes.substr(at, field.width));
        at += field.width;
    }
    for (auto member : kByteFields) header.*member = static_cast<std::uint8_t>(bytes[at++]);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), ModCustomBytes,
                header.CustomHeader.begin());
    return header;
}

bool HasBackupMarker(const ModFile& header) {
    return header.Category == BackupCategory && header.CustomHeader[0] == CustomMarker;
}

int CustomPageCount(const ModFile& header) {
    return header.CustomHeader[1] << 8 | header.CustomHeader[2];
}

bool HasCustomPageCount(const ModFile& header) {
    return HasBackupMarker(header) && CustomPageCount(header) != 0;
}

int PageCount(const ModFile& header) {
    return HasCustomPageCount(header) ? CustomPageCount(header) : header.NumPages;
}

void SetPageCount(ModFile& header, int count) {
    // The count held before the change decides where the new one goes. With a custom count, 300
    // pages give custom bytes 1 and 44 (256 + 44) and NumPages 255.
    if (HasCustomPageCount(header)) {
        header.CustomHeader[1] = static_cast<std::uint8_t>(count >> 8);
        header.CustomHeader[2] = static_cast<std::uint8_t>(count & 0xFF);
        header.NumPages = static_cast<std::uint8_t>(std::min(count, MaxNumPages));
    } else {
        // Only the low 8 bits fit here, so the caller must keep count at 255 or below.
        header.NumPages = static_cast<std::uint8_t>(count);
    }
}
