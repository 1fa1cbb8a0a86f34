/*
 * Looks an argument up in a table that pairs each flag with a bool member of BackupOptions and
 * clears that member through its pointer; an unmatched argument leaves the options untouched.
 */
#include "cli/BackupIncludeFlags.h"

#include <utility>

bool TakeBackupIncludeFlag(const std::string& arg, BackupOptions& options) {
    static constexpr std::pair<const char*, bool BackupOptions::*> kFlags[] = {
        {"--no-flash-roms", &BackupOptions::flashRoms},
        {"--no-flash-srs", &BackupOptions::flashSrs},
        {"--no-sram-roms", &BackupOptions::sramRoms},
        {"--no-sram-srs", &BackupOptions::sramSrs},
    };
    for (const auto& [flag, member] : kFlags) {
        if (arg == flag) {
            options.*member = false;
            return true;
        }
    }
    return false;
}
