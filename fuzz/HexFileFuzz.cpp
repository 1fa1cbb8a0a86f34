// A HEX file of any content imported into an image.

#include <cstdlib>

#include "ScratchFile.h"
#include "model/ClonixHex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("input.hex");
    RomImage image;
    image.fill(0x1234);
    const RomImage before = image;
    const FileResult result = ImportClonixHex(file.Write(data, size), image);
    // A refused file leaves the image as it was.
    if (result.ok() != (result.count == 1)) std::abort();
    if (!result.ok() && image != before) std::abort();
    return 0;
}
