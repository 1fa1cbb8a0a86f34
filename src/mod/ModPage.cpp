/*
 * Converts one page record between its 5188 bytes and a ModPage, and supplies the blank page.
 * Encoding and decoding share the table of byte fields, so their order stays the same in both
 * directions. The image is copied in packed form and never unpacked here.
 */
#include "mod/ModPage.h"

#include <algorithm>
#include <array>

#include "mod/FixedText.h"

namespace {

// The byte fields in file order, after the two texts (offset 29).
constexpr std::array<std::uint8_t ModPage::*, 7> kByteFields{
    &ModPage::Page, &ModPage::PageGroup,    &ModPage::Bank, &ModPage::BankGroup,
    &ModPage::Ram,  &ModPage::WriteProtect, &ModPage::Fat,
};

}  // namespace

ModPage NewModPage() {
    ModPage page;
    page.Fat = 1;
    return page;
}

std::string EncodeModPage(const ModPage& page) {
    std::string bytes;
    bytes.reserve(ModPageBytes);
    WriteFixedText(bytes, ModPageNameWidth, page.Name);
    WriteFixedText(bytes, ModPageIdRevWidth, page.IdRev);
    for (auto member : kByteFields) bytes += static_cast<char>(page.*member);
    bytes.append(page.Image.begin(), page.Image.end());
    bytes.append(page.CustomHeader.begin(), page.CustomHeader.end());
    return bytes;
}

// The offsets run 29 after the texts, 36 after the byte fields, 5156 after the image and 5188
// after the custom bytes.
ModPage DecodeModPage(std::string_view bytes) {
    ModPage page;
    page.Name = ReadFixedText(bytes.substr(0, ModPageNameWidth));
    page.IdRev = ReadFixedText(bytes.substr(ModPageNameWidth, ModPageIdRevWidth));
    std::size_t at = ModPageNameWidth + ModPageIdRevWidth;
    for (auto member : kByteFields) page.*member = static_cast<std::uint8_t>(bytes[at++]);
    // Returns the start of the next n bytes and moves past them, so the calls must follow the file
    // order.
    const auto from = [&](std::size_t n) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        at += n;
        return first;
    };
    std::copy_n(from(PackedImageBytes), PackedImageBytes, page.Image.begin());
    std::copy_n(from(ModCustomBytes), ModCustomBytes, page.CustomHeader.begin());
    return page;
}
