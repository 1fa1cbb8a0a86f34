/*
 * Holds the texts of the editor's drop-down lists and converts between a record's byte and the
 * list entry that shows it. For the plain lists the entry index is the byte itself, banks are
 * shifted by one, and placement codes go through a small table. In the direction back to a byte, a
 * missing selection gives an empty optional, so a caller can leave the stored byte alone.
 */
#include "mod/ModValueLists.h"

#include <array>

namespace {

// The position in the array is the stored value, so entries must not be reordered or inserted in
// the middle: category 8 shows "8 - Tarvel Backup" and 9 shows "Undefined".
constexpr const char* kCategory[] = {
    "0 - Not Categorized",     "1 - Operating System for C(V/X)",
    "2 - HP Application Pac",  "3 - HP-IL related module or device",
    "4 - Standard Peripheral", "5 - Custom Peripheral",
    "6 - BETA released",       "7 - Experimental",
    "8 - Tarvel Backup",       "Undefined",
};

constexpr const char* kHardware[] = {
    "0 - No additonal hardware",
    "1 - 82143A Printer",
    "2 - 82104A Card Reader",
    "3 - 82182A Time Module or HP-41CX",
    "4 - 82153A Barcode Wand",
    "5 - 82160A HP-IL Module",
    "6 - 82242A Infrared Printer Module ",
    "7 - HEPAX Module  (special instructions)",
    "8 - W&W RAMBOX (special instructions)",
    "9 - Tarvel",
    "10 - CLONIX-41 Module",
    "Undefined",
};

constexpr const char* kMemModules[] = {
    "0 - No Memory Modules", "1 - 1 Memory Module",  "2 - 2 Memory Modules",
    "3 - 3 Memory Modules",  "4 - 4 Memory Modules", "Undefined",
};

constexpr const char* kXMemModules[] = {
    "0 - No Extended Memory",  "1 - XFunctions", "2 - XFunctions + 1 XMem",
    "3 - XFunctions + 2 XMem", "Undefined",
};

constexpr const char* kPageCodes[] = {
    "$00 - must be in Page 0", "$01 - must be in Page 1",     "$02 - must be in Page 2",
    "$03 - must be in Page 3", "$04 - must be in Page 4",     "$05 - must be in Page 5",
    "$06 - must be in Page 6", "$07 - must be in Page 7",     "$08 - must be in Page 8",
    "$09 - must be in Page 9", "$0A - must be in Page A",     "$0B - must be in Page B",
    "$0C - must be in Page C", "$0D - must be in Page D",     "$0E - must be in Page E",
    "$0F - must be in Page F", "$1F - Any port (8-F)",        "$2F - Lower port page",
    "$3F - Upper port page",   "$4F - Even page: 8, A, C, E", "$5F - Odd page: 9, B, D, F",
    "$6F - MOD file order",    "$8F - Tarvel SR backup",      "Undefined",
};

constexpr const char* kPageGroups[] = {
    "0 - Not grouped", "1 - PAGEGROUP 1", "2 - PAGEGROUP 2", "3 - PAGEGROUP 3", "4 - PAGEGROUP 4",
    "5 - PAGEGROUP 5", "6 - PAGEGROUP 6", "7 - PAGEGROUP 7", "8 - PAGEGROUP 8", "Undefined",
};

constexpr const char* kBanks[] = {
    "1 - Image in bank 1", "2 - Image in bank 2", "3 - Image in bank 3",
    "4 - Image in bank 4", "Undefined",
};

constexpr const char* kBankGroups[] = {
    "0 - Not grouped", "1 - BANKGROUP 1", "2 - BANKGROUP 2", "3 - BANKGROUP 3", "4 - BANKGROUP 4",
    "5 - BANKGROUP 5", "6 - BANKGROUP 6", "7 - BANKGROUP 7", "8 - BANKGROUP 8", "Undefined",
};

// The placement codes of entries 16 to 22.
constexpr std::array<std::uint8_t, 7> kPortCodes{0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x8F};
// These indexes tie the code table to the order of kPageCodes; a change to either array has to be
// carried into them.
constexpr int kFirstPortEntry = 16;
constexpr int kSrBackupEntry = 22;
constexpr int kUndefinedPageEntry = 23;

}  // namespace

// The spans refer to the arrays above without copying them, and their sizes include the
// "Undefined" entry.
const ModValueList CategoryEntries{kCategory};
const ModValueList HardwareEntries{kHardware};
const ModValueList MemModuleEntries{kMemModules};
const ModValueList XMemModuleEntries{kXMemModules};
const ModValueList PageCodeEntries{kPageCodes};
const ModValueList PageGroupEntries{kPageGroups};
const ModValueList BankEntries{kBanks};
const ModValueList BankGroupEntries{kBankGroups};

int EntryOfValue(ModValueList list, std::uint8_t value) {
    // The hardware list has 12 entries, so value 11 shows "Undefined" and 12 shows none.
    return value < list.size() ? value : NoEntry;
}

std::optional<std::uint8_t> ValueOfEntry(int entry) {
    if (entry < 0) return std::nullopt;
    return static_cast<std::uint8_t>(entry);
}

int EntryOfBank(std::uint8_t bank) {
    // The list size is 5, so bank 2 gives entry 1 and bank 5 gives entry 4, "Undefined". Bank 0 is
    // excluded first, since it has no entry before the first.
    return bank >= 1 && bank <= BankEntries.size() ? bank - 1 : NoEntry;
}

std::optional<std::uint8_t> BankOfEntry(int entry) {
    if (entry < 0) return std::nullopt;
    return static_cast<std::uint8_t>(entry + 1);
}

int EntryOfPageCode(std::uint8_t code) {
    if (code <= 0x10) return code;
    // The loop leaves out the table's last code, because 0x8F and unknown codes share the return
    // below. Code 0x4F is found at index 3 and gives entry 19.
    for (int k = 0; k + 1 < static_cast<int>(kPortCodes.size()); ++k) {
        if (kPortCodes[static_cast<std::size_t>(k)] == code) return kFirstPortEntry + k;
    }
    return kSrBackupEntry;
}

std::optional<std::uint8_t> PageCodeOfEntry(int entry) {
    if (entry < 0) return std::nullopt;
    // Below 16 the index is the code. "Undefined" lies past the table, so it is handled here and
    // passes on its own index.
    if (entry < kFirstPortEntry || entry == kUndefinedPageEntry) {
        return static_cast<std::uint8_t>(entry);
    }
    if (entry <= kSrBackupEntry) {
        // Entry 19 reads index 3 of the table and gives 0x4F, the reverse of EntryOfPageCode.
        return kPortCodes[static_cast<std::size_t>(entry - kFirstPortEntry)];
    }
    return std::nullopt;
}

std::string EntryText(ModValueList list, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= list.size()) return {};
    return list[static_cast<std::size_t>(entry)];
}
