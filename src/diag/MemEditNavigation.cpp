#include "diag/MemEditNavigation.h"

#include <array>

namespace {

// One move: while base passes `limit` (strictly below it when `below`, at or
// above it otherwise) the base becomes (base + step) & mask, else `stop`.
struct MoveRule {
    MemEditMove move;
    bool below;
    std::uint32_t limit;
    std::int64_t step;
    std::uint32_t mask;
    std::uint32_t stop;
};

constexpr std::uint32_t kRowMask = 0xFFFF0;
constexpr std::uint32_t kPageMask = 0xFF000;

// Down 16 stops at 0 from 10Fh down, so that 100h goes to 0 rather than F0h.
constexpr std::array<MoveRule, 6> kRules{{
    {MemEditMove::Up16, true, 0xFFF00, 16, kRowMask, 0xFFF00},
    {MemEditMove::Down16, false, 0x110, -16, kRowMask, 0},
    {MemEditMove::Up256, true, 0xFFE00, 256, kRowMask, 0xFFF00},
    {MemEditMove::Down256, false, 0xFF, -256, kRowMask, 0},
    {MemEditMove::Up4K, true, 0xFE002, 0x1000, kPageMask, 0xFF000},
    {MemEditMove::Down4K, false, 0xFFF, -0xFFE, kPageMask, 0},
}};

}  // namespace

std::uint32_t NavigateBase(MemEditMove move, std::uint32_t base) {
    for (const MoveRule& rule : kRules) {
        if (rule.move != move) continue;
        const bool moves = rule.below ? base < rule.limit : base >= rule.limit;
        if (!moves) return rule.stop & kRowMask;
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(base) + rule.step) & rule.mask;
    }
    return base & kRowMask;
}
