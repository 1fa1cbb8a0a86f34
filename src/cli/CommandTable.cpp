/*
 * Holds the command line grammar as constant data: the tool options, the device options, and one
 * CommandSpec for each command with its operands, help texts and option list. The parser and the
 * bash completion read it through the accessors at the end, so an edit here changes both. The
 * option arrays come first because the command entries refer to them, and commands with the same
 * needs share one array. Everything is constexpr with static storage, so the spans and pointers
 * handed out stay valid for the whole run.
 */
#include "cli/CommandTable.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using enum OptionValue;

// The fields are the long name, the letter (0 for none), the kind of value, the value as help
// shows it, and the help text. Each command's list starts with this entry, because the parser
// looks for an option named "help" among those it read; without it "COMMAND --help" would be an
// unknown option.
constexpr OptionSpec kHelp{"help", 'h', None, "", "show this help"};
// Commands that share this entry share its help text too; kReplaceOptions spells out its own "yes"
// because there it means replacing a file.
constexpr OptionSpec kYes{"yes", 'y', None, "", "answer every question Yes"};

// Read only in front of the command name: "tarvel --version" prints the version, "tarvel list
// --version" is an unknown option. ParseCommandLine compares the names "help" and "version" as
// text, so renaming one here needs a change there.
constexpr OptionSpec kToolOptions[] = {
    {"help", 'h', None, "", "show this help; COMMAND --help shows a command's"},
    {"version", 'V', None, "", "print the version and end"},
};

// Accepted before the command name and, for a device command, also after it. There they share one
// getopt_long pass with the command's own options, so a device command must not reuse a name or
// letter from this list. The value of simulate is optional and is taken only when joined with '=':
// in "--simulate x.img" the file name is read as an operand. The entry with the empty name exists
// as -v alone.
constexpr OptionSpec kDeviceOptions[] = {
    {"simulate", 0, Optional, "IMAGE",
     "use the simulated Tarvel kept in the file IMAGE (without it: in "
     "$XDG_DATA_HOME/tarvel-manager/simulated-tarvel.img)"},
    {"sim-fault", 0, Required, "FAULTS", "with --simulate: make the simulated Tarvel fail"},
    {"slow", 0, None, "", "plain transfers: no pipelined FLASH programming, no read-ahead"},
    {"serial", 0, Required, "SN",
     "use the Tarvel with this serial number when several are attached"},
    {"trace", 0, Required, "FILE", "write every USB driver call with its bytes to FILE"},
    {"", 'v', None, "", "the same into tarvel-traffic.log in the current folder"},
    {"quiet", 'q', None, "", "no progress bar and no report lines"},
};

constexpr OptionSpec kJson{"json", 0, None, "", "print one JSON document instead of the text"};

// Not empty in spite of its name: help is still accepted.
constexpr OptionSpec kNoOptions[] = {kHelp};
// The parser does not check a value against the "rom|hex" text, which is there for the help;
// whatever is typed is passed on and the command has to judge it.
constexpr OptionSpec kRomInfoOptions[] = {
    kHelp, {"format", 0, Required, "rom|hex", "what standard input holds when FILE is -"}};
constexpr OptionSpec kUploadOptions[] = {
    kHelp, kYes, {"format", 0, Required, "rom|hex|sr", "what standard input holds when FILE is -"}};
constexpr OptionSpec kVerifyOptions[] = {
    kHelp,
    kJson,
    {"format", 0, Required, "rom|hex|sr", "what standard input holds when FILE is -"}};
// Here the format describes output and not input, which is why its choices differ from those of
// upload and verify.
constexpr OptionSpec kDownloadOptions[] = {
    kHelp, {"format", 0, Required, "rom|sr", "what to write to standard output when OUT is -"}};
constexpr OptionSpec kJsonOptions[] = {kHelp, kJson};
constexpr OptionSpec kYesOptions[] = {kHelp, kYes};
constexpr OptionSpec kReplaceOptions[] = {
    kHelp, {"yes", 'y', None, "", "replace the output file when it exists"}};

// Entries marked None refuse a value: "--no-fat=1" is reported as "--no-fat takes no value". Those
// marked Required accept both "--base=A" and "--base A".
constexpr OptionSpec kDisasmOptions[] = {
    kHelp,
    {"upper", 0, Required, "FILE2.rom", "list FILE.rom and FILE2.rom as one 8K ROM"},
    {"base", 0, Required, "0-F", "the base page the listing is made for (default A)"},
    {"mnemonics", 0, Required, "jda|hp|zencode|skd41", "the mnemonic set"},
    {"no-fat", 0, None, "", "the ROM has no function address table"},
    {"no-comments", 0, None, "", "no comments in the listing"},
    {"no-labels", 0, None, "", "no automatic labels"},
    {"no-skip-nops", 0, None, "", "list runs of NOPs word by word"},
    {"mainframe-labels", 0, None, "", "label the mainframe entry points"},
    {"no-label-files", 0, None, "", "do not read the label files"},
};

// "--sort=XROM" reaches the command as two arguments, "--sort" and "XROM". The parser does not tie
// desc to sort, so it hands on "--desc" alone as well.
constexpr OptionSpec kListOptions[] = {
    kHelp,
    {"sort", 0, Required, "COLUMN", "sort by the column with this caption"},
    {"desc", 0, None, "", "with --sort: in descending order"},
    kJson,
};

constexpr OptionSpec kMapOptions[] = {
    kHelp,
    {"narrow", 0, None, "", "16 pages a line"},
    kJson,
};

// The options of two lists in one array.
template <std::size_t N, std::size_t M>
constexpr std::array<OptionSpec, N + M> Join(const OptionSpec (&first)[N],
                                             const OptionSpec (&second)[M]) {
    // N and M are deduced from the two arrays, so the size always fits: four and four entries give
    // eight. The elements are value-initialised and then all overwritten, the first N from one
    // list and the last M from the other.
    std::array<OptionSpec, N + M> joined{};
    std::copy(std::begin(first), std::end(first), joined.begin());
    std::copy(std::begin(second), std::end(second), joined.begin() + N);
    return joined;
}

// The "Backup" group's check boxes: which kinds of pages take part.
constexpr OptionSpec kBackupInclude[] = {
    {"no-flash-roms", 0, None, "", "leave the ROMs in FLASH out"},
    {"no-flash-srs", 0, None, "", "leave the settings register sets in FLASH out"},
    {"no-sram-roms", 0, None, "", "leave the ROMs in SRAM out"},
    {"no-sram-srs", 0, None, "", "leave the settings register sets in SRAM out"},
};
constexpr OptionSpec kBackupOnly[] = {
    kHelp,
    {"only-valid", 0, None, "", "back up only pages that hold a valid ROM (the default)"},
    {"all", 0, None, "", "back up every page"},
    {"no-verify", 0, None, "", "do not compare the file with the Tarvel afterwards"},
};
// Joined lists are named constants because a CommandSpec keeps only a span; a temporary array made
// inside kCommands would not outlive its entry. The names in kBackupInclude must match the flags
// in TakeBackupIncludeFlag without their leading "--", since the parser hands them over in that
// form.
constexpr auto kBackupOptions = Join(kBackupOnly, kBackupInclude);
constexpr OptionSpec kRestoreOnly[] = {
    kHelp,
    kYes,
    {"no-verify", 0, None, "", "do not compare the Tarvel with the file afterwards"},
};
constexpr auto kRestoreOptions = Join(kRestoreOnly, kBackupInclude);
// kNoOptions contributes the help entry, so this list has 1 + 4 = 5 options.
constexpr auto kVerifyBackupOptions = Join(kNoOptions, kBackupInclude);

// Required means that --option must have a value, not that it must be present; the parser accepts
// a command line without it, so the command has to insist on it.
constexpr OptionSpec kModUploadOptions[] = {
    kHelp,
    kYes,
    {"option", 0, Required, "0|1|2", "how pages are placed (the \"Upload\" group's choices)"},
};

constexpr OptionSpec kMemtestOptions[] = {
    kHelp,
    kYes,
    {"quick", 0, None, "", "test pages 0 and 1 only"},
    {"fill-only", 0, None, "", "fill with the pattern, do not check"},
    {"test-only", 0, None, "", "check the pattern filled before"},
    {"detail", 0, None, "", "report every wrong word"},
};

// simulate-only and xsvf-trace are read in the same pass as the device options simulate and trace.
// getopt_long prefers an exact name, so "--simulate" still means the device option, while a
// shortened "--simul" fits both and is reported as unknown.
constexpr OptionSpec kXsvfOptions[] = {
    kHelp,
    kYes,
    {"simulate-only", 0, None, "", "run the file against the simulated CPLD only"},
    {"xsvf-trace", 0, None, "", "show every XSVF instruction as it is played"},
    {"log", 0, None, "", "write the player's log file into the current folder"},
};

// Shared by erase-sector and check-sector. It ends in a newline, as CommandSpec asks of details
// that are not empty.
constexpr const char* kSectorAddress =
    "ADDR is any word address inside the sector, in hexadecimal (FE000, $FE000, 0xFE000).\n";

// The fields are name, operands, summary, details, options and device. Leaving out the last makes
// it false, and the parser then refuses device options for that command. The operands text is for
// help only: the parser does not count or check operands, so each command must do so itself. A new
// entry also needs one of the same name in CommandRunners.cpp. The order here is the order in
// which the bash completion lists the names.
constexpr CommandSpec kCommands[] = {
    {"rom-info", "FILE...", "print the ROM information report of .rom and .hex files",
     "FILE - reads standard input (with --format).\n", kRomInfoOptions},
    {"mod-info", "FILE.mod", "print the header and pages of a MOD file", "", kNoOptions},
    {"mod-extract", "FILE.mod POS OUT.rom|OUT.sr",
     "write one page of a MOD file to a .rom file or four .sr files", "", kReplaceOptions},
    {"mod-new", "FILE.mod", "write a new MOD file without pages", "", kReplaceOptions},
    {"mod-add", "FILE.mod ROM...", "append .rom files to a MOD file as pages", "", kNoOptions},
    {"mod-delete", "FILE.mod POS...", "delete pages from a MOD file", "", kNoOptions},
    {"disasm", "FILE.rom", "print the MCODE listing of a ROM image",
     "Lists FILE.rom (or FILE.rom and FILE2.rom as an 8K ROM) at base page A unless\n"
     "--base says otherwise.\n",
     kDisasmOptions},
    {"fat", "FILE.rom", "print the function address table of a ROM image", "", kNoOptions},
    {"rom-header", "FILE.rom", "print the ROM header report of a ROM image", "", kNoOptions},
    {"xrom-table", "ROM...", "print XROM.TXT lines from the FATs of ROM images",
     "Prints a module line and one line per named function.\n", kNoOptions},
    {"demo", "", "connect to a simulated Tarvel and identify it",
     "Needs --simulate or --simulate=IMAGE.\n", kNoOptions, true},
    {"devices", "", "list the attached FT2232 channels and whether they can be opened",
     "One line per channel with four tab-separated cells: description, serial number,\n"
     "USB bus and address, and ok or why it cannot be opened. Opens nothing.\n",
     kNoOptions, true},
    {"info", "", "print the connection facts of the Tarvel",
     "Description, serial number, firmware version when known, FLASH type and SRAM\n"
     "size, one \"Name: value\" line each.\n",
     kJsonOptions, true},
    {"list", "", "list the ROMs on the Tarvel, tab-separated",
     "COLUMN is a column caption: XROM, \"ROM Name\", RomRev, #Fncs or \"Rom #\" (any case).\n",
     kListOptions, true},
    {"free", "sram|flash", "print the ROM number of the next free page", "", kJsonOptions, true},
    {"map", "", "print a map of every page of the Tarvel",
     "One character per page, 32 pages a line in groups of eight, then the legend and\n"
     "a summary of the free pages and the empty FLASH sectors.\n",
     kMapOptions, true},
    {"upload", "FILE sram|flash PAGE|SET", "upload a .rom or .hex image or a .sr set and verify it",
     "FILE is a .rom or .hex image for a PAGE or a .sr file for a SET; - reads\n"
     "standard input (with --format).\n"
     "PAGE is a ROM number 0..254, SET a register set 0..3. A ROM upload to FLASH\n"
     "needs an erased page; every upload is verified.\n",
     kUploadOptions, true},
    {"download", "sram|flash PAGE|SET OUT", "download a page into OUT.rom or a set into OUT.sr",
     "PAGE is a ROM number 0..254, SET a register set 0..3. OUT is written only when\n"
     "everything arrived and verified; - writes standard output (with --format).\n",
     kDownloadOptions, true},
    {"verify", "FILE sram|flash PAGE|SET", "compare a .rom, .hex or .sr file with the Tarvel",
     "PAGE is a ROM number 0..254, SET a register set 0..3. A difference prints\n"
     "\"VERIFY ERROR at $address\".\n",
     kVerifyOptions, true},
    {"wipe-sram", "PAGE...", "make SRAM pages empty",
     "Overwrites the heads of the SRAM pages (ROM numbers 0..254) with FFFF; the ROMs\n"
     "they hold are lost.\n",
     kYesOptions, true},
    {"erase-sector", "ADDR", "erase the FLASH sector holding ADDR", kSectorAddress, kYesOptions,
     true},
    {"erase-flash", "", "erase the whole FLASH chip", "", kYesOptions, true},
    {"check-sector", "ADDR", "check that the FLASH sector holding ADDR is erased", kSectorAddress,
     kJsonOptions, true},
    {"check-flash", "", "check every FLASH sector",
     "Prints every FLASH sector with ERASED or NOT ERASED @ $address.\n", kJsonOptions, true},
    {"sr", "show FILE.sr|sram SET|flash SET", "print a settings register set",
     "Prints the 64 registers of a set (SET 0..3), one line each: page, bank, the\n"
     "word in hexadecimal and the register tree's caption, separated by tabs.\n",
     kNoOptions, true},
    {"backup", "OUT.mod", "back the Tarvel up into a MOD file", "", kBackupOptions, true},
    {"restore", "FILE.mod", "restore a backup MOD file to the Tarvel", "", kRestoreOptions, true},
    {"verify-backup", "FILE.mod", "compare a backup MOD file with the Tarvel", "",
     kVerifyBackupOptions, true},
    {"mod-upload", "FILE.mod POS... [sram|flash [PAGE]]", "place MOD file pages on the Tarvel",
     "--option is required.\n", kModUploadOptions, true},
    {"mem-read", "sram|flash ADDR [COUNT]", "print device memory words in hex",
     "Prints COUNT words (hex, default 100, at most 100000) from the word address ADDR\n"
     "(hex), 16 words a line after the line's address.\n",
     kNoOptions, true},
    {"mem-write", "sram|flash ADDR WORD...", "write device memory words and read them back",
     "Writes the words (hex, at most FFFF) from the word address ADDR (hex) on and reads\n"
     "them back. FLASH cells can only clear bits: erase them first.\n",
     kNoOptions, true},
    {"memtest", "sram|flash", "fill and check device memory with the tester's pattern",
     "Fills the memory with the tester's pattern and checks it. A run that fills\n"
     "overwrites the memory (and erases FLASH first). Exit status 1 when errors were\n"
     "found.\n",
     kMemtestOptions, true},
    {"xsvf", "FILE.xsvf", "play an XSVF file to the CPLD (new firmware) or simulate it", "",
     kXsvfOptions, true},
    {"cpld-id", "", "read the CPLD's JTAG device ID", "", kNoOptions, true},
    {"firmware", "", "read the CPLD's firmware version", "", kNoOptions, true},
};

}  // namespace

std::span<const CommandSpec> CommandSpecs() {
    return kCommands;
}

const CommandSpec* FindCommandSpec(std::string_view name) {
    // Only the full name matches, in the same case. "tarvel lis" therefore gives null, which the
    // parser reports as an unknown command, although getopt_long does accept shortened option
    // names.
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [name](const CommandSpec& rule) { return rule.name == name; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

std::span<const OptionSpec> DeviceOptionSpecs() {
    // Each call views the same array, so an entry has the same address every time; the parser's
    // test for device options depends on that.
    return kDeviceOptions;
}

std::span<const OptionSpec> ToolOptionSpecs() {
    // Kept apart from the device options so that the parser can offer these in its first pass
    // alone.
    return kToolOptions;
}
