// Writes the firmware text XSVF file of tests/data (see FirmwareTextXsvf.h).
// Usage: tarvel_make_firmware_xsvf OUTPUT

#include <cstdio>
#include <fstream>

#include "FirmwareTextXsvf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << xsvffixture::FirmwareTextXsvf(xsvffixture::kFirmwareTextV11);
    out.close();
    if (!out) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
