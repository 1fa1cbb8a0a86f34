/*
 * Works out where a transfer goes and loads the file for it. ParseTransferTarget settles the kind,
 * number and address together, and LoadTransferFile relies on that kind to fill either the image
 * or the set, leaving the other alone.
 */
#include "cli/TransferTarget.h"

#include "cli/DeviceArguments.h"
#include "cli/RomArgument.h"
#include "cli/StandardStream.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"

std::string TransferTarget::Text() const {
    if (registerSet) {
        return MemoryTypeName(memory) + " register set " + std::to_string(number) + " at $" +
               Hex5(address);
    }
    return RomLocationTag(memory, number) + " at $" + Hex5(address);
}

std::optional<TransferTarget> ParseTransferTarget(const std::string& file,
                                                  const std::string& memory,
                                                  const std::string& number, bool hexSource) {
    // A bare "-" has no extension and would be refused, so standard input needs its kind name
    // here, such as "-.rom".
    const std::string extension = LowerExtension(file);
    const auto type = ParseMemoryArgument(memory);
    const bool registerSet = extension == ".sr";
    if (!type || !(registerSet || extension == ".rom" || (hexSource && extension == ".hex"))) {
        return std::nullopt;
    }
    // The kind sets the upper limit: number 4 is refused for an .sr file but accepted for a ROM
    // page.
    const auto n = ParseNumberArgument(number, registerSet ? SrSetCount - 1 : MaxFlashRom);
    if (!n) return std::nullopt;
    return TransferTarget{*type, registerSet, *n, registerSet ? SrSetAddress(*n) : RomAddress(*n)};
}

std::string LoadTransferFile(const std::string& file, const std::string& kindName,
                             const TransferTarget& target, RomImage& image, SrSet& set,
                             std::istream& in) {
    if (file == kStandardStream) {
        // The kind name matters only for ROM data, to tell .hex from .rom.
        return target.registerSet ? LoadSrStream(in, set) : LoadRomStream(in, kindName, image);
    }
    if (!target.registerSet) return LoadRomArgument(file, image);
    return ReadSrFile(file, set).message;
}
