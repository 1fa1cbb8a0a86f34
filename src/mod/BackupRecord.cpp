/*
 * Keeps track of which blocks of a page were truly erased, since the record's 10 bits a word
 * cannot tell. MarkErasedBlocks sets the map from the device's full words at backup time;
 * WordSavedErased reads it back and checks it against the record's words. ApplyErasedBlocks and
 * FirstBackupDifference both rely on that answer, so a restore writes what a verify expects.
 */
#include "mod/BackupRecord.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint16_t kWordBits = 0x3FF;

bool HasErasedMap(const ModCustomHeader& custom) {
    return custom[BackupRecord::kErasedMapTagByte] == BackupRecord::kErasedMapTag;
}

bool BlockMarked(const ModCustomHeader& custom, int block) {
    const std::size_t byte =
        BackupRecord::kErasedMapFirstByte + static_cast<std::size_t>(block / 8);
    // Block 37, for instance, is bit 5 of byte 8: 37 / 8 is 4, counted from byte 4, and 37 % 8 is
    // 5.
    return (custom[byte] >> (block % 8) & 1) != 0;
}

}  // namespace

std::optional<BackupRecord> BackupRecord::From(const ModCustomHeader& custom) {
    if (custom[0] != CustomMarker) return std::nullopt;
    return BackupRecord{custom[1], custom[2]};
}

void MarkErasedBlocks(std::span<const std::uint16_t> words, ModCustomHeader& custom) {
    custom[BackupRecord::kErasedMapTagByte] = BackupRecord::kErasedMapTag;
    // Only whole blocks count: 256 words give 8 blocks, and a shorter rest at the end would stay
    // unmarked.
    const int blocks = std::min(BackupRecord::kErasedMapBlocks,
                                static_cast<int>(words.size()) / BackupRecord::kErasedBlockWords);
    for (int block = 0; block < blocks; ++block) {
        const auto first = words.begin() + block * BackupRecord::kErasedBlockWords;
        if (std::all_of(first, first + BackupRecord::kErasedBlockWords,
                        [](std::uint16_t w) { return w == ErasedWord; })) {
            // Bits are only added, so the map bytes must be 0 on entry or old marks would remain.
            custom[BackupRecord::kErasedMapFirstByte + static_cast<std::size_t>(block / 8)] |=
                static_cast<std::uint8_t>(1U << (block % 8));
        }
    }
}

bool WordSavedErased(const ModCustomHeader& custom, std::span<const std::uint16_t> saved,
                     int index) {
    const int block = index / BackupRecord::kErasedBlockWords;
    if (!HasErasedMap(custom) || block >= BackupRecord::kErasedMapBlocks ||
        !BlockMarked(custom, block)) {
        return false;
    }
    const auto first = static_cast<std::size_t>(block * BackupRecord::kErasedBlockWords);
    const std::size_t end =
        std::min(saved.size(), first + static_cast<std::size_t>(BackupRecord::kErasedBlockWords));
    // Checks the whole block around the word: index 70 lies in block 2, so words 64 to 95 must all
    // hold $3FF in their low 10 bits. Bits above those are ignored, so words already set to FFFFh
    // pass too.
    for (std::size_t i = first; i < end; ++i) {
        if ((saved[i] & kWordBits) != kWordBits) return false;
    }
    return true;
}

void ApplyErasedBlocks(const ModCustomHeader& custom, std::span<std::uint16_t> words) {
    // Judged on the record's words as they came, before any is changed.
    std::vector<bool> erased(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        erased[i] = WordSavedErased(custom, words, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (erased[i]) words[i] = ErasedWord;
    }
}

std::optional<int> FirstBackupDifference(const ModCustomHeader& custom,
                                         std::span<const std::uint16_t> saved,
                                         std::span<const std::uint16_t> device) {
    // Only the words both sides have are compared; a difference in length is not reported.
    const std::size_t count = std::min(saved.size(), device.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool same = WordSavedErased(custom, saved, static_cast<int>(i))
                              ? device[i] == ErasedWord
                              : (device[i] & kWordBits) == (saved[i] & kWordBits);
        if (!same) return static_cast<int>(i);
    }
    return std::nullopt;
}
