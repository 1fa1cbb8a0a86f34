// The disassembler's listings over arbitrary words. Byte 0 holds the option
// flags, byte 1 the mnemonic set (bits 4-5) and base page (bits 0-3); the
// rest fills the lower page, then the upper one, each word high byte first.
// The shipped label files are read once.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "disasm/Disassembler.h"
#include "disasm/LabelFiles.h"
#include "port/SilentUi.h"

namespace {

std::string DataFile(const char* name) {
    std::ifstream in(std::string(TARVEL_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const LabelFiles& ShippedLabels() {
    static const LabelFiles labels{SystemLabelFile::Parse(DataFile(kSystemLabelsFileName)),
                                   XromNameFile::Parse(DataFile(kXromFileName))};
    return labels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    DisasmOptions options;
    options.comments = data[0] & 0x01;
    options.autoLabel = data[0] & 0x02;
    options.mainFrame = data[0] & 0x04;
    options.xromFile = data[0] & 0x08;
    options.skipNops = data[0] & 0x10;
    options.eightK = data[0] & 0x20;
    options.hasFat = data[0] & 0x40;
    options.mnemonics = static_cast<MnemonicSet>((data[1] >> 4) & 3);
    options.basePage = data[1] & 0x0F;

    RomImage lower{};
    RomImage upper{};
    for (std::size_t i = 2; i < size && i - 2 < 4 * RomWords; ++i) {
        const std::size_t byte = i - 2;
        RomImage& page = byte < 2 * RomWords ? lower : upper;
        std::uint16_t& word = page[(byte / 2) % RomWords];
        word = static_cast<std::uint16_t>(word | data[i] << (byte % 2 == 0 ? 8 : 0));
    }

    SilentUi ui;
    const RomImage* second = (data[0] & 0x80) ? nullptr : &upper;
    const std::vector<std::string> listing =
        DisassembleRom(lower, second, options, ShippedLabels(), ui);
    if (listing.empty()) std::abort();
    ListFat(lower, second, options, ui);
    RomHeaderLines("input.rom", lower, second, options.eightK);
    return 0;
}
