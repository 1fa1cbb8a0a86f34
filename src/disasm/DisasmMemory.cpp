/*
 * Stores words, types and labels in three parallel arrays that share one index, made by Cell from
 * the masked address. Loading a page resets its types but keeps the labels, and types or labels
 * set later stay until they are overwritten or cleared. SetLabel writes into an empty cell only,
 * so whichever caller comes first decides the name.
 */
#include "disasm/DisasmMemory.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kWordMask = 0x3FF;
constexpr std::string_view kAutoLabelStart = "LB_";

}  // namespace

DisasmMemory::DisasmMemory() {
    // labels_ has no initialiser, so the blanks must be filled in before LabelEmpty can tell an
    // unused cell.
    ClearLabels();
}

void DisasmMemory::LoadPage(int page, const RomImage& image) {
    const std::size_t base = static_cast<std::size_t>(page & 1) * RomWords;
    for (std::size_t i = 0; i < RomWords; ++i) {
        words_[base + i] = image[i] & kWordMask;
        types_[base + i] = WordType::Code;
    }
}

RomImage DisasmMemory::PageImage(int address) const {
    RomImage image;
    // In 8K mode 0xB123 is cell 0x1123, so base is 0x1000.
    const std::size_t base = Cell(address) & ~std::size_t{0xFFF};
    std::copy_n(words_.begin() + static_cast<std::ptrdiff_t>(base), RomWords, image.begin());
    return image;
}

void DisasmMemory::SetWordType(WordType type, int address) {
    types_[Cell(address)] = type;
    if (type == WordType::UserCode) ClearAutoLabel(address);
}

void DisasmMemory::ClearLabels() {
    for (auto& label : labels_) label.fill(' ');
}

void DisasmMemory::SetLabel(int address, std::string_view text) {
    if (!labelsEnabled_ || !LabelEmpty(address)) return;
    auto& label = labels_[Cell(address)];
    label.fill(' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kLabelWidth), label.begin());
}

void DisasmMemory::ClearAutoLabel(int address) {
    if (Label(address).starts_with(kAutoLabelStart)) labels_[Cell(address)].fill(' ');
}

std::string_view DisasmMemory::Label(int address) const {
    const auto& label = labels_[Cell(address)];
    return {label.data(), label.size()};
}

bool DisasmMemory::LabelEmpty(int address) const {
    const auto& label = labels_[Cell(address)];
    return std::all_of(label.begin(), label.end(), [](char c) { return c == ' '; });
}
