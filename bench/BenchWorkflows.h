#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/MemoryMap.h"

class DeviceDesk;
class SilentUi;
class SimulatedTarvel;

// The device's memories as a workflow's preparation and check see them: set
// before the workflow runs, read after it.
class BenchMemories {
  public:
    virtual ~BenchMemories() = default;
    virtual void set(MemoryType memory, std::uint32_t address, std::uint16_t word) = 0;
    virtual std::uint16_t get(MemoryType memory, std::uint32_t address) const = 0;
    // A ROM head (XROM 1, one function, its entry in the page) at page n.
    void putRomHead(MemoryType memory, int page);
};

// The memories of a simulated Tarvel, which must outlive this.
class SimMemories final : public BenchMemories {
  public:
    explicit SimMemories(SimulatedTarvel& sim) : sim_(sim) {}
    void set(MemoryType memory, std::uint32_t address, std::uint16_t word) override;
    std::uint16_t get(MemoryType memory, std::uint32_t address) const override;

  private:
    SimulatedTarvel& sim_;
};

// The program's own frames, each cost added one after another: every frame
// a workflow needs shifted at the divisor, its command and reply bytes at the
// USB rate, and the FLASH's embedded times; no USB turnaround, no latency
// timer, no polling.
struct WorkflowFrames {
    double reads = 0;     // read frames: 24 bits out, 16 in; 27 bytes out, 2 in
    double writes = 0;    // write frames: 40 bits; 26 bytes
    double programs = 0;  // FLASH words: two write frames and one word's programming

    double boundMs(int divisor) const;
};

// The physical floor: what the device protocol cannot avoid. Every frame's
// 40 bits at the divisor; a FLASH word's programming only where it outlasts
// the next word's first frame (the chip takes no cycle while it programs,
// but the bits can be shifted meanwhile). The USB bytes that carry the frames
// (clock command and frame bits, the strobe's four pin changes, for a read
// the reply clock and the two reply bytes) count only where they take longer
// than the shifting, since the chip shifts while more bytes arrive. Then one
// turnaround per reply the workflow must see before it can go on.
struct WorkflowFloor {
    double reads = 0;
    double writes = 0;
    double flashWords = 0;  // two write frames each
    double exchanges = 0;

    double ms(int divisor) const;
};

// One device workflow as the benchmarks run it: prepare sets the memories up
// before the device is reached, run does the work on a connected desk inside
// the access bracket (true when it succeeded), check looks at the memories
// afterwards (true when the work left them right).
struct BenchWorkflow {
    const char* name;
    WorkflowFrames frames;
    WorkflowFloor floor;
    std::function<void(BenchMemories&)> prepare;
    std::function<bool(DeviceDesk&, SilentUi&)> run;
    std::function<bool(const BenchMemories&)> check;
};

// The workflows both link benchmarks measure, in the order they print them.
std::vector<BenchWorkflow> BenchWorkflows();

// What every workflow starts from: the heads of all SRAM pages erased, so a
// scan finds no ROM there by chance.
void PrepareFreshDevice(BenchMemories& memories);

// The shift clock divisors measured: the default and the fastest.
inline constexpr int kMeasuredCommSpeeds[] = {16, 0};
