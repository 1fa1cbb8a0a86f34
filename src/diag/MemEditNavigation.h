#pragma once

#include <cstdint>

// The memory editor's six moves through the 20-bit word address space. Every
// result is a multiple of 16 and stays within 00000h..FFF00h.
enum class MemEditMove { Up16, Down16, Up256, Down256, Up4K, Down4K };

// The new base address after a move from base.
std::uint32_t NavigateBase(MemEditMove move, std::uint32_t base);
