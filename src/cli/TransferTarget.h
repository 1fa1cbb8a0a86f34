#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "model/MemoryMap.h"
#include "model/RomImage.h"
#include "model/SrSet.h"

// Where an upload, download or verify goes: a ROM page or a settings
// register set of one memory. The file's extension picks which: .sr files
// hold a register set (numbered 0..3), .rom files (and .hex ones as sources)
// a ROM page (numbered 0..254, as the top bar offers them).
struct TransferTarget {
    MemoryType memory = MemoryType::Sram;
    bool registerSet = false;
    int number = 0;
    std::uint32_t address = 0;  // the page's or the set's first word

    // "SR-005 at $05000" or "SRAM register set 2 at $FFF80".
    std::string Text() const;
};

// Empty when the file's extension or the operands do not fit; hexSource
// admits .hex files as ROM images.
std::optional<TransferTarget> ParseTransferTarget(const std::string& file,
                                                  const std::string& memory,
                                                  const std::string& number, bool hexSource);

// What a file holds for the target: the ROM image or the register set. A
// .rom file must hold the whole page. For "-" the data is read from in, its
// kind the extension of kindName (StandardStream.h). Returns the problem for
// the person (naming the file), empty on success.
std::string LoadTransferFile(const std::string& file, const std::string& kindName,
                             const TransferTarget& target, RomImage& image, SrSet& set,
                             std::istream& in);
