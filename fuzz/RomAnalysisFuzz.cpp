// Every analysis of a ROM page over arbitrary words: the input's bytes fill
// the page high byte first, the rest stays 0.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/RomAnalysis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RomImage image{};
    for (std::size_t i = 0; i < size && i < 2 * RomWords; ++i) {
        image[i / 2] = static_cast<std::uint16_t>(image[i / 2] | data[i] << (i % 2 == 0 ? 8 : 0));
    }
    std::vector<std::string> lines;
    RomInfoReport(image, lines);
    if (lines.size() != 14) std::abort();
    // Every FAT entry the count claims, up to the 64 a module may have, and
    // a few beyond.
    const int count = std::min<int>(FunctionCount(image), 64);
    for (int k = 0; k <= count + 2; ++k) {
        const RomFatEntry entry = FatEntry(image, k);
        McodeFunctionName(image, entry.address);
        UserCodeFunctionName(image, entry.address);
    }
    FirstFunctionName(image);
    if (ChecksumOk(image) != (image[ChecksumWord] == RomChecksum(image))) std::abort();
    if (CountNops(image) < 0) std::abort();
    return 0;
}
