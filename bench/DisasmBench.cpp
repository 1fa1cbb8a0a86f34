// Wall-clock time of a disassembler run (both passes and every line) with the
// shipped label files loaded and call targets looked up in them.
#include <benchmark/benchmark.h>

#include "disasm/Disassembler.h"
#include "disasm/LabelFiles.h"
#include "model/RomFile.h"
#include "port/SilentUi.h"
#include "prefs/DataPath.h"

namespace {

const std::string kSource = TARVEL_SOURCE_DIR;

LabelFiles ShippedLabelFiles() {
    SilentUi ui;
    return LoadLabelFiles({kSource + "/data", "", "", "/nonexistent"}, ui);
}

RomImage DemoRom() {
    RomImage image{};
    ReadRomFile(kSource + "/data/demo.rom", image);
    return image;
}

// A page dense with instructions of every class: no NOP runs to shorten the
// listing, calls to targets all over the address space.
RomImage DenseRom() {
    RomImage image{};
    std::uint32_t state = 12345;
    for (std::uint16_t& word : image) {
        state = state * 1103515245u + 12345u;
        word = static_cast<std::uint16_t>((state >> 16) & 0x3FF);
        if (word == 0) word = 0x3E0;
    }
    // A FAT of two MCODE entries.
    image[0x000] = 0x010;
    image[0x001] = 0x002;
    image[0x002] = 0x000;
    image[0x003] = 0x100;
    image[0x004] = 0x002;
    image[0x005] = 0x000;
    image[0x006] = image[0x007] = 0x000;
    image[0x0FF] = 0x081;
    image[0x1FF] = 0x082;
    return image;
}

void Run(benchmark::State& state, const RomImage& lower, const RomImage* upper, bool eightK) {
    const LabelFiles labels = ShippedLabelFiles();
    DisasmOptions options;
    options.mainFrame = true;
    options.eightK = eightK;
    SilentUi ui;
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<std::string> listing = DisassembleRom(lower, upper, options, labels, ui);
        lines = listing.size();
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_Disassemble4KDemo(benchmark::State& state) {
    Run(state, DemoRom(), nullptr, false);
}
BENCHMARK(BM_Disassemble4KDemo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Disassemble4KDense(benchmark::State& state) {
    Run(state, DenseRom(), nullptr, false);
}
BENCHMARK(BM_Disassemble4KDense)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Disassemble8KDense(benchmark::State& state) {
    const RomImage upper = DemoRom();
    Run(state, DenseRom(), &upper, true);
}
BENCHMARK(BM_Disassemble8KDense)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
