#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/RomImage.h"

// How the disassembler shows each word of the pages it lists.
enum class WordType : std::uint8_t {
    Code = 0,          // an instruction
    Xrom = 1,          // XROM number, word 0 of a page
    FatCount = 2,      // function count, word 1
    FatEntry = 3,      // first word of a FAT entry
    FatEnd = 4,        // first of the two words closing the FAT
    Name = 5,          // character of an MCODE function name
    Data = 6,          // a data word
    Entry = 7,         // first word of an MCODE function, listed as code
    SecondWord = 8,    // second word of a two- or three-word instruction
    ThirdWord = 9,     // third word of a three-word instruction
    UserCode = 10,     // a byte of a user-code program
    Interrupt = 11,    // interrupt entry point 0xFF4..0xFFA
    Revision = 12,     // revision word
    Checksum = 13,     // checksum word
    UserHeader = 14,   // two-word header before a user-code program
    MessageChar = 15,  // character of an in-line message after a MESL call
};

// Cells of two pages, enough for an 8K ROM.
inline constexpr int kDisasmCells = 8192;
// Every label is exactly this wide; ten blanks is no label.
inline constexpr int kLabelWidth = 10;

// The disassembler's working copy of the pages it lists: per cell a 10-bit
// word, its word type and its label. Cells are addressed by the HP-41
// address AND the mask (0x0FFF for one page, 0x1FFF for two), so an address
// in another page aliases the cell at the same offset.
class DisasmMemory {
  public:
    DisasmMemory();

    void SetEightK(bool eightK) { mask_ = eightK ? 0x1FFF : 0x0FFF; }

    // Fills cells page*4096 .. page*4096+4095 with the image's low 10 bits,
    // all of type Code. page is 0 or 1.
    void LoadPage(int page, const RomImage& image);
    // The words of the page holding the address, as a ROM image.
    RomImage PageImage(int address) const;

    unsigned WordAt(int address) const { return words_[Cell(address)]; }
    WordType TypeAt(int address) const { return types_[Cell(address)]; }
    // Setting UserCode also drops an automatic label there.
    void SetWordType(WordType type, int address);

    // Labels are stored only while enabled (Auto Label Generation).
    void EnableLabels(bool enabled) { labelsEnabled_ = enabled; }
    void ClearLabels();
    // Stores the first 10 characters of text, padded with blanks, when
    // enabled and the cell has no label yet: the first label stored wins.
    void SetLabel(int address, std::string_view text);
    // Drops an automatic label ("LB_....").
    void ClearAutoLabel(int address);
    std::string_view Label(int address) const;
    bool LabelEmpty(int address) const;

  private:
    std::size_t Cell(int address) const { return static_cast<std::size_t>(address & mask_); }

    std::array<std::uint16_t, kDisasmCells> words_{};
    std::array<WordType, kDisasmCells> types_{};
    std::array<std::array<char, kLabelWidth>, kDisasmCells> labels_;
    int mask_ = 0x0FFF;
    bool labelsEnabled_ = true;
};
