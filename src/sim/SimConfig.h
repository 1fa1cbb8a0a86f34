#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/FtStatus.h"

// Which FLASH chip sits on the simulated board. Top boot answers device ID
// 22C4h, bottom boot 2249h; Absent models an empty socket: every FLASH read
// gives 0 and the busy line stays low.
enum class FlashBoot { Top, Bottom, Absent };

// One entry of the driver's device list.
struct SimUsbDevice {
    std::string description;
    std::string serialNumber;
    bool isTarvel = true;  // false: opens, but nothing behind it ever answers
};

// How the simulated board is built. Fixed for the lifetime of a simulator.
struct SimConfig {
    FlashBoot flash = FlashBoot::Top;
    bool doubleSram = true;  // false: 512K words, address bit 19 ignored
    // Channel A of the dual controller lists its description with " A".
    std::vector<SimUsbDevice> attached = {{"Tarvel A", "TV000001"}};
    // Real durations of the simulated chip's embedded operations, measured on
    // the injected Clock. Small by default so tests stay fast.
    int programUs = 0;
    int sectorEraseMs = 1;
    int chipEraseMs = 2;
    // The identification text the CPLD firmware carries (at most 54 bytes).
    std::string firmwareText = "Tarvel firmware V1.0 (simulated)";
    // What the CPLD's IDCODE instruction captures.
    std::uint32_t cpldIdCode = 0x0495B093;
    // Empty: memories live only in this object. Otherwise the file is held
    // (locked) for the simulator's life, the memories are loaded from it at
    // construction when it holds an image, and written back by save() and on
    // destruction when they changed. A file that does not load (see
    // loadError()) is left as it is on destruction; only an explicit save()
    // replaces it. A file another program holds is neither loaded nor written.
    std::string imagePath;
};

// Faults a test switches on at any time through SimulatedTarvel::faults().
//
// Faults that start after N exchanges count driver Write calls: each Write
// carries one command group to the board, and its reply (if any) is what the
// following Reads collect. Counting Writes rather than Reads keeps N
// independent of how often the PC polls. The count runs from the simulator's
// construction (SimulatedTarvel::writeCount()), the writes of connecting and
// identifying included; a Write refused by an injected failure does not count.
struct SimFaults {
    bool silent = false;        // the board answers nothing: reads produce no bytes
    int replyChunkBytes = 0;    // > 0: a reply becomes visible in pieces of this size...
    int replyChunkDelayMs = 0;  // ...each this many ms after the previous one
    int replyDelayMs = 0;       // a whole reply becomes visible only after this delay
    // Driver call name ("Write", "GetQueueStatus", "OpenEx", "ListDevices", ...)
    // -> status that call returns without doing anything.
    std::map<std::string, FtStatus> failCall;
    // >= 1: the Write with this sequence number (SimulatedTarvel::writeCount()
    // after it, counted from 1) and every later one still reach the board, but
    // their replies are lost.
    int failAfterWrites = -1;
    // >= 0: the first this many Writes work; every later one is taken by the
    // driver (FT_OK, all bytes written) but neither reaches the board nor
    // brings a reply, as from a board that has hung.
    int silentAfterWrites = -1;
    // >= 0: after this many Writes the device is gone: every call on its handle
    // returns FT_IO_ERROR (Close too, which still frees the handle), the list
    // holds no device and opening finds none (FT_DEVICE_NOT_FOUND).
    int unplugAfterWrites = -1;
    // >= 0: the board latches this many memory frames (counted from the
    // simulator's construction, SimulatedTarvel::memoryFrames()) and hangs at
    // the next one, in the middle of a write if need be: nothing after that
    // point reaches it and nothing more comes back; what it answered before
    // still arrives.
    long silentAfterFrames = -1;
    bool stuckBusy = false;  // /X_BSY never rises again after a program or erase command
    // Every embedded operation takes the data sheet's longest time
    // (kWorstFlashTimes) where SimConfig's is shorter.
    bool worstFlashTimes = false;
    // FLASH word address -> microseconds /X_BSY stays low while that word is
    // programmed, instead of SimConfig::programUs.
    std::map<std::uint32_t, int> slowProgramUs;
    // Cells whose value reads back with bit 0 inverted (the stored value stays).
    std::set<std::uint32_t> badFlashCells, badSramCells;
    // Cells (SRAM: physical cell, FLASH: word address) one of whose bits always
    // reads at a fixed level, whatever was stored.
    struct StuckBit {
        int bit = 0;         // 0..15
        bool level = false;  // stuck at 1 when true, at 0 otherwise
    };
    std::map<std::uint32_t, StuckBit> stuckSramCells, stuckFlashCells;
    // Cells whose next this many reads come back with bit 0 inverted; counts
    // down with every read, so a later read gives the stored value.
    std::map<std::uint32_t, int> flakySramCells, flakyFlashCells;
    // Bytes put into the receive queue, ahead of any later reply, at the next
    // driver call; then cleared.
    std::vector<std::uint8_t> staleReply;
    // The CPLD's JTAG port. > 0: the next this many data register reads
    // (Capture-DR followed directly by Shift-DR) shift out every captured bit
    // inverted; counts down.
    int jtagFlippedCaptures = 0;
    // The CPLD does not drive TDO: every bit shifted out reads 1 (pulled up).
    bool jtagSilent = false;
};
