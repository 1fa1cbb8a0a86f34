// A .rom file of any content and length read into a filled image.

#include <algorithm>
#include <cstdlib>

#include "ScratchFile.h"
#include "model/RomFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("input.rom");
    RomImage image;
    image.fill(0xA5A5);
    const FileResult result = ReadRomFile(file.Write(data, size), image);
    const std::size_t used = std::min<std::size_t>(size, RomFileBytes);
    if (!result.ok() || result.count != static_cast<int>(used)) std::abort();
    // Bytes past the file's end leave their half of the word alone.
    for (std::size_t i = used; i < RomFileBytes; ++i) {
        const unsigned word = image[i / 2];
        if ((i % 2 == 0 ? word >> 8 : word & 0xFF) != 0xA5) std::abort();
    }
    return 0;
}
