#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "diag/MemEditNavigation.h"
#include "model/MemoryMap.h"
#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class UiPort;

// The memory editor's model: 256 words of SRAM or FLASH from a base address
// (a multiple of 16), read and written through one device session each. The
// window shows `Words()` as a 16 x 16 grid, row r holding base + 16r onwards.
//
// A read that fails leaves the grid blank (`HasWords()` false) and refuses
// Write until a read succeeds, so stale words are never stored at the shown
// address.
class MemEditor {
  public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 16;
    static constexpr int kWords = kColumns * kRows;
    static constexpr std::uint32_t kBaseMask = 0xFFFF0;

    using Words = std::array<std::uint16_t, kWords>;
    // Cell texts in grid order: cell (c, r) at 16r + c.
    using CellTexts = std::array<std::string, kWords>;

    MemEditor(DeviceLink& link, DeviceBusy& busy);

    // The base an address field names: its first hex number masked to a
    // multiple of 16, or nothing when it holds no hex digit or the number
    // does not fit 20 bits.
    static std::optional<std::uint32_t> ParseAddress(const std::string& text);

    std::uint32_t Base() const { return base_; }
    // What the address field shows.
    std::string AddressText() const;
    MemoryType Memory() const { return memory_; }
    void SetMemory(MemoryType memory) { memory_ = memory; }

    bool HasWords() const { return hasWords_; }
    bool CanWrite() const { return hasWords_; }
    const Words& GridWords() const { return words_; }

    // Reads 256 words from the address the field names; the field then shows
    // the masked base.
    WorkResult Read(UiPort& ui, const std::string& addressText);
    // Moves the base and reads there.
    WorkResult Navigate(UiPort& ui, MemEditMove move);
    // Writes the 256 cells at the field's address, then reads them back. Every
    // cell must hold a hex number of at most FFFFh; otherwise nothing is sent.
    WorkResult Write(UiPort& ui, const std::string& addressText, const CellTexts& cells);

  private:
    // Checks the field: the base, or a warning naming it.
    std::optional<std::uint32_t> addressFrom(UiPort& ui, const std::string& text);
    bool connected(UiPort& ui);
    // Inside a session: the 256 words at base_ into words_.
    WorkResult readSteps(UiPort& ui);

    DeviceLink& link_;
    DeviceBusy& busy_;
    std::uint32_t base_ = 0;
    MemoryType memory_ = MemoryType::Sram;
    Words words_{};
    bool hasWords_ = false;
};
