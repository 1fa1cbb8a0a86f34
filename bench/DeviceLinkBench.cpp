// USB traffic and modelled link time of the device link's page transfers, for
// every block chunk size the preferences offer, and of FLASH programming and
// erasing.
#include <benchmark/benchmark.h>

#include "device/Clock.h"
#include "device/CountingFtDriver.h"
#include "device/DeviceLink.h"
#include "port/SilentUi.h"
#include "sim/SimulatedTarvel.h"

namespace {

// A connected link on the simulated device, counting the USB traffic.
struct BenchLink {
    BenchLink() {
        link.manager.ConnectAndIdentify();
        link.protocol.BeginDeviceAccess();
        counting.counter().reset();
        sim.resetModeledTime();
    }
    SteadyClock clock;
    SimulatedTarvel sim{clock};
    CountingFtDriver counting{sim};
    SilentUi ui;
    DeviceLink link{counting, clock, ui};
};

constexpr int kPageWords = 4096;
constexpr std::uint32_t kPageStart = 0x20000;

// Per-iteration averages of the traffic since the link was set up.
void ReportTraffic(benchmark::State& state, const BenchLink& b) {
    const auto& c = b.counting.counter();
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["usb_writes"] = benchmark::Counter(static_cast<double>(c.writes), avg);
    state.counters["usb_reads"] = benchmark::Counter(static_cast<double>(c.reads), avg);
    state.counters["bytes_out"] = benchmark::Counter(static_cast<double>(c.bytesWritten), avg);
    state.counters["bytes_in"] = benchmark::Counter(static_cast<double>(c.bytesRead), avg);
    state.counters["modeled_ms"] = benchmark::Counter(b.sim.modeledSeconds() * 1000.0, avg);
}

void BM_PageRead(benchmark::State& state) {
    BenchLink b;
    b.link.protocol.SetBlocksize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.link.protocol.ReadBlock(MemoryType::Sram, kPageStart, kPageWords);
        benchmark::DoNotOptimize(b.link.protocol.BlockBuffer().data());
    }
    if (b.link.protocol.BlockStatus() != 0) state.SkipWithError("block read timed out");
    ReportTraffic(state, b);
}

void BM_SramPageWrite(benchmark::State& state) {
    BenchLink b;
    b.link.protocol.SetBlocksize(static_cast<int>(state.range(0)));
    b.link.protocol.BlockBuffer().fill(0x2A5);
    for (auto _ : state) {
        b.link.protocol.WriteSramBlock(kPageStart, kPageWords);
    }
    ReportTraffic(state, b);
}

// Programming goes word by word whatever the chunk size: one write of both
// command cycles per word, then pin reads until /X_BSY rises.
void BM_FlashPageProgram(benchmark::State& state) {
    BenchLink b;
    b.link.protocol.BlockBuffer().fill(0x2A5);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t a = kPageStart; a < kPageStart + kPageWords; ++a) {
            b.sim.setFlash(a, 0xFFFF);
        }
        state.ResumeTiming();
        b.link.WriteBlock(MemoryType::Flash, kPageStart, kPageWords);
    }
    if (b.link.flash.FlashStatus() != 0) state.SkipWithError("programming timed out");
    ReportTraffic(state, b);
}

void BM_FlashSectorErase(benchmark::State& state) {
    BenchLink b;
    for (auto _ : state) b.link.flash.EraseFlashSector(kPageStart);
    if (b.link.flash.FlashStatus() != 0) state.SkipWithError("erase timed out");
    ReportTraffic(state, b);
}

BENCHMARK(BM_PageRead)->RangeMultiplier(2)->Range(16, 1024);
BENCHMARK(BM_SramPageWrite)->RangeMultiplier(2)->Range(16, 1024);
BENCHMARK(BM_FlashPageProgram)->Iterations(3);
BENCHMARK(BM_FlashSectorErase)->Iterations(3);

}  // namespace
