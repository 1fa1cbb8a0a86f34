#pragma once

#include <cstdint>
#include <vector>

#include "model/MemoryMap.h"
#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class UiPort;

// Runs of words read or written in one session, in Blocksize pieces; for the
// command line. A run wraps at the end of the 20-bit address space.

// Fails when a block read times out (words holds what was read before it).
WorkResult ReadMemoryWords(DeviceLink& link, DeviceBusy& busy, UiPort& ui, MemoryType memory,
                           std::uint32_t start, int count, std::vector<std::uint16_t>& words);
// Writes, then reads back and compares; fails on a FLASH time-out or a word
// that reads back otherwise.
WorkResult WriteMemoryWords(DeviceLink& link, DeviceBusy& busy, UiPort& ui, MemoryType memory,
                            std::uint32_t start, const std::vector<std::uint16_t>& words);
