/*
 * Finds the error-box text of a driver status in a table indexed by the status value.
 */
#include "device/FtStatusText.h"

#include <array>

namespace {

// Indexed by status; entry 0 (FT_OK) is never shown.
constexpr std::array<const char*, FT_OTHER_ERROR + 1> kSuffixes = {
    "",
    " - Invalid Handle...",
    " - Device Not Found....",
    " - Device Not Opened...",
    " - General IO Error...",
    " - Insufficient Resources...",
    " - Invalid Parameter ...",
    " - Invalid baud rate ...",
    " Device not opened for erase  ...",
    " Device not opened for write ...",
    " - Failed to write ...",
    " - EEPROM read Failed ...",
    " - EEPROM write failed ...",
    " - EEPROM erase failed ...",
    " - EEPROM not present ...",
    " - EEPROM not programmed ...",
    " - invalid Arguments ...",
    " - other error  ...",
};

}  // namespace

std::string FtStatusText(FtStatus status) {
    // The status is unsigned, so this one comparison catches every value past the table: 17 still
    // has an entry, 18 gives " - unknown status 18".
    if (status < kSuffixes.size()) return kSuffixes[status];
    return " - unknown status " + std::to_string(status);
}
