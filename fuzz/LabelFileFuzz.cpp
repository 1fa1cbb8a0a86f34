// SYSTEMLABELS.TXT and XROM.TXT of any content. The first byte says where
// the input splits into the two texts.

#include <cstdlib>
#include <string_view>

#include "disasm/SystemLabelFile.h"
#include "disasm/XromNameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = text.size() * data[0] / 255;

    const SystemLabelFile labels = SystemLabelFile::Parse(text.substr(0, split));
    for (const SystemLabelFile::PageLabel& label : labels.PageLabels()) {
        if (label.name.empty()) std::abort();
        // An entry whose address lies in its own page is found again.
        const bool inPage =
            label.address >= 0 && label.address <= 0xFFFF && label.address >> 12 == label.page;
        if (inPage && labels.Find(label.address) == nullptr) std::abort();
    }
    labels.Find(-1);
    labels.Find(0x10000);

    const XromNameFile xroms = XromNameFile::Parse(text.substr(split));
    for (int x = 0; x < 32; ++x) xroms.Find(x, x);
    xroms.Find(-1, 100);
    return 0;
}
