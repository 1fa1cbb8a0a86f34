/*
 * Binds each command name to the function that carries it out, in one constant table. An entry
 * sets exactly one of the two function pointers: run for a command that needs no device, or
 * runOnDevice, with run null, for one that does. CommandRunners hands out the table and
 * FindCommandRunner searches it, so a caller has to see which pointer is set before calling.
 */
#include "cli/CommandRunners.h"

#include <algorithm>
#include <iterator>

#include "cli/BackupCommand.h"
#include "cli/CheckFlashCommand.h"
#include "cli/CheckSectorCommand.h"
#include "cli/CpldIdCommand.h"
#include "cli/DemoCommand.h"
#include "cli/DeskCommand.h"
#include "cli/DevicesCommand.h"
#include "cli/DisasmCommand.h"
#include "cli/DownloadCommand.h"
#include "cli/EraseFlashCommand.h"
#include "cli/EraseSectorCommand.h"
#include "cli/FatCommand.h"
#include "cli/FirmwareCommand.h"
#include "cli/FreeCommand.h"
#include "cli/HelpText.h"
#include "cli/InfoCommand.h"
#include "cli/ListCommand.h"
#include "cli/MapCommand.h"
#include "cli/MemReadCommand.h"
#include "cli/MemWriteCommand.h"
#include "cli/MemtestCommand.h"
#include "cli/ModAddCommand.h"
#include "cli/ModDeleteCommand.h"
#include "cli/ModExtractCommand.h"
#include "cli/ModInfoCommand.h"
#include "cli/ModNewCommand.h"
#include "cli/ModUploadCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/RomHeaderCommand.h"
#include "cli/RomInfoCommand.h"
#include "cli/SrShowCommand.h"
#include "cli/UploadCommand.h"
#include "cli/VerifyBackupCommand.h"
#include "cli/VerifyCommand.h"
#include "cli/WipeSramCommand.h"
#include "cli/XromTableCommand.h"
#include "cli/XsvfCommand.h"

namespace {

// Names must be spelt as in CommandTable.cpp, and runOnDevice must be the pointer set for the
// commands marked there as device commands; nothing here checks either. An entry with two values
// leaves runOnDevice at its default of null. The OnDevice instantiations have the signature that
// runOnDevice expects.
constexpr CliCommand kRunners[] = {
    {"rom-info", RomInfoCommand},
    {"mod-info", ModInfoCommand},
    {"mod-extract", ModExtractCommand},
    {"mod-new", ModNewCommand},
    {"mod-add", ModAddCommand},
    {"mod-delete", ModDeleteCommand},
    {"disasm", DisasmCommand},
    {"fat", FatCommand},
    {"rom-header", RomHeaderCommand},
    {"xrom-table", XromTableCommand},
    {"demo", nullptr, DemoCommand},
    {"devices", nullptr, DevicesCommand},
    {"info", nullptr, InfoCommand},
    {"list", nullptr, ListCommand},
    {"free", nullptr, FreeCommand},
    {"map", nullptr, MapCommand},
    {"upload", nullptr, UploadCommand},
    {"download", nullptr, DownloadCommand},
    {"verify", nullptr, VerifyCommand},
    {"wipe-sram", nullptr, WipeSramCommand},
    {"erase-sector", nullptr, EraseSectorCommand},
    {"erase-flash", nullptr, EraseFlashCommand},
    {"check-sector", nullptr, CheckSectorCommand},
    {"check-flash", nullptr, CheckFlashCommand},
    {"sr", nullptr, SrShowCommand},
    {"backup", nullptr, OnDevice<BackupCommand>},
    {"restore", nullptr, OnDevice<RestoreCommand>},
    {"verify-backup", nullptr, OnDevice<VerifyBackupCommand>},
    {"mod-upload", nullptr, OnDevice<ModUploadCommand>},
    {"mem-read", nullptr, MemReadCommand},
    {"mem-write", nullptr, MemWriteCommand},
    {"memtest", nullptr, MemtestCommand},
    {"xsvf", nullptr, XsvfCommand},
    {"cpld-id", nullptr, CpldIdCommand},
    {"firmware", nullptr, FirmwareCommand},
};

}  // namespace

std::span<const CliCommand> CommandRunners() {
    // The array has static storage, so the span stays valid for the whole run.
    return kRunners;
}

const CliCommand* FindCommandRunner(std::string_view name) {
    // The comparison is exact and case-sensitive: "list" is found, "List" is not.
    const auto found =
        std::find_if(std::begin(kRunners), std::end(kRunners),
                     [name](const CliCommand& runner) { return runner.name == name; });
    // The end iterator must not be dereferenced, so it becomes null; otherwise the result points
    // into the table and the caller does not own it.
    return found == std::end(kRunners) ? nullptr : &*found;
}
