// USB traffic of the device contents listing (the head of all 320 pages, and
// two more short reads per listed ROM) and of the free ROM page search.
#include <benchmark/benchmark.h>

#include "device/Clock.h"
#include "device/CountingFtDriver.h"
#include "device/DeviceLink.h"
#include "handler/ContentsList.h"
#include "handler/ContentsListing.h"
#include "handler/FreeRomSearch.h"
#include "handler/RomHandler.h"
#include "port/SilentUi.h"
#include "sim/SimulatedTarvel.h"
#include "work/DeviceBusy.h"

namespace {

// A connected simulated device whose SRAM page heads are wiped and whose
// first `flashRoms` FLASH pages and first `sramRoms` SRAM pages hold ROM heads
// with an MCODE first entry.
struct ContentsLink {
    ContentsLink(int flashRoms, int sramRoms) {
        link.manager.ConnectAndIdentify();
        for (int page = 0; page < 64; ++page) {
            for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
                const std::uint16_t rom = i < 4 ? 0x001 : 0x000;
                sim.setSram(RomAddress(page) + i, page < sramRoms ? rom : ErasedWord);
            }
        }
        for (int page = 0; page < flashRoms; ++page) {
            for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
                sim.setFlash(RomAddress(page) + i, i < 4 ? 0x001 : 0x000);
            }
        }
        counting.counter().reset();
        sim.resetModeledTime();
    }

    void report(benchmark::State& state) const {
        const auto& c = counting.counter();
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters["usb_writes"] = benchmark::Counter(static_cast<double>(c.writes), avg);
        state.counters["usb_reads"] = benchmark::Counter(static_cast<double>(c.reads), avg);
        state.counters["bytes_out"] = benchmark::Counter(static_cast<double>(c.bytesWritten), avg);
        state.counters["bytes_in"] = benchmark::Counter(static_cast<double>(c.bytesRead), avg);
        state.counters["modeled_ms"] = benchmark::Counter(sim.modeledSeconds() * 1000.0, avg);
    }

    SteadyClock clock;
    SimulatedTarvel sim{clock};
    CountingFtDriver counting{sim};
    SilentUi ui;
    DeviceLink link{counting, clock, ui};
    DeviceBusy busy;
};

// Argument: the number of ROMs listed (FLASH pages from 0, plus 4 in SRAM).
void BM_ContentsListing(benchmark::State& state) {
    ContentsLink b(static_cast<int>(state.range(0)), 4);
    ContentsList list;
    ContentsListing listing(b.link, b.busy);
    for (auto _ : state) listing.ListContents(b.ui, list);
    b.report(state);
    state.counters["rows"] = static_cast<double>(list.Count());
}

// Argument: programmed FLASH pages before the first free one (255: none free).
void BM_FreeRomSearchFlash(benchmark::State& state) {
    ContentsLink b(static_cast<int>(state.range(0)), 0);
    FreeRomSearch search(b.link, b.busy);
    FreeRomSearch::Found found;
    for (auto _ : state) found = search.NextFreePage(b.ui, MemoryType::Flash);
    b.report(state);
    state.counters["found"] = found.page.value_or(MaxFlashRom + 1);
}

}  // namespace

BENCHMARK(BM_ContentsListing)->Arg(0)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeRomSearchFlash)->Arg(0)->Arg(10)->Arg(255)->Unit(benchmark::kMillisecond);
