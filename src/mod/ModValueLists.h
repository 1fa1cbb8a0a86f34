#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The entries of the editor's eight drop-down lists, in list order. Every list
// ends with "Undefined". Texts are Windows-1252 and exact, blanks included.
using ModValueList = std::span<const char* const>;

extern const ModValueList CategoryEntries;
extern const ModValueList HardwareEntries;
extern const ModValueList MemModuleEntries;
extern const ModValueList XMemModuleEntries;
extern const ModValueList PageCodeEntries;
extern const ModValueList PageGroupEntries;
extern const ModValueList BankEntries;
extern const ModValueList BankGroupEntries;

// The entry a list shows; -1 for none.
inline constexpr int NoEntry = -1;

// A byte shown as the entry of its value, or none when it is beyond the list.
int EntryOfValue(ModValueList list, std::uint8_t value);
// The selected entry back as the byte; empty without a selection.
std::optional<std::uint8_t> ValueOfEntry(int entry);

// Bank 1..4 are entries 0..3; 0 shows none, 5 shows "Undefined".
int EntryOfBank(std::uint8_t bank);
std::optional<std::uint8_t> BankOfEntry(int entry);

// Placement codes: 0x00..0x10 select the entry of that index, 0x1F..0x6F the
// entries 16..21, every other code entry 22 ("$8F - Tarvel SR backup"), so the
// view never selects "Undefined".
int EntryOfPageCode(std::uint8_t code);
// Entries 0..15 give 0x00..0x0F, 16..21 give 0x1F..0x6F, 22 gives 0x8F and
// "Undefined" (23) gives 23; empty without a selection.
std::optional<std::uint8_t> PageCodeOfEntry(int entry);

// The text of an entry, the list's hint: empty for none.
std::string EntryText(ModValueList list, int entry);
