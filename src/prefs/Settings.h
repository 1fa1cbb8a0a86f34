#pragma once

#include <span>
#include <string>
#include <string_view>

class IniFile;

inline constexpr std::string_view kSectionDisassembler = "Disassembler";
inline constexpr std::string_view kSectionCommunication = "Communication";
inline constexpr std::string_view kSectionUserInterface = "UserInterface";

inline constexpr int kDefaultCommSpeed = 16;
inline constexpr int kDefaultJTAGSpeed = 20;
// Largest clock divisor taken from the file or the dialog.
inline constexpr int kMaxClockDivisor = 65534;
// Shortest time-out in milliseconds taken from the file or the dialog: with 0
// or less every wait would expire at once.
inline constexpr int kMinTimeoutMs = 1;

// Every setting of the program, each named by its INI key and holding its
// default until read. One instance lives in the application; the windows read
// it and the preferences window changes it.
struct Settings {
    // "Disassembler"
    bool Comments = true;
    bool AutoLabel = true;
    bool MainFrame = false;
    bool XROM = true;
    bool SkipNOPs = true;
    int Mnemonics = 0;  // 0 JDA, 1 HP, 2 ZenCode, 3 SKD41
    // "Communication"
    int CommSpeed = kDefaultCommSpeed;  // MPSSE clock divisor d: 12 MHz / (2 (d + 1))
    int JTAGSpeed = kDefaultJTAGSpeed;  // the same for JTAG
    int USBTimeOut = 1000;              // milliseconds
    int FLASHTimeout = 1000;            // milliseconds
    int SectorTimeout = 5000;           // milliseconds
    int EraseAllTimeout = 60000;        // milliseconds
    int Blocksize = 256;                // words per block transfer
    bool FastTransfers = true;          // pipelined programming, read-ahead scans, 0x87 flushes
    // The Tarvel to use when several are attached: its serial number; empty
    // for none.
    std::string TarvelSerial;
    // Every driver call is written to the traffic log file.
    bool TrafficLog = false;
    // "UserInterface"
    bool AutoVerify = true;
    bool ConfirmDownload = true;
    bool AutoFindROM = true;
    bool MemoryTypeSRAM = true;

    bool operator==(const Settings&) const = default;
};

// One INI key of a setting. Exactly one of flag, number and text is set. A number
// read outside [minValue, maxValue] is replaced by the default: the clock
// divisors must lie in 0..65534, the time-outs be at least 1 ms (as the
// dialog rules, see TimeoutOrDefault), and the mnemonic set (0..3) and the block
// size (1..1024 words, what one command group and one response can carry) are
// limited the same way so a hand-edited file cannot push a table index or a
// buffer out of range.
struct SettingKey {
    std::string_view section;
    std::string_view key;  // spelling used when writing
    bool Settings::*flag;
    int Settings::*number;
    int defaultValue;
    int minValue;
    int maxValue;
    std::string Settings::*text = nullptr;  // a text, empty by default
};

// Every key, in the order the preferences window writes them. SkipNOPs is
// written as "SkipNOPS"; names match without regard to case when read.
std::span<const SettingKey> SettingKeys();

// Reads every setting; a missing key or a value that is not an integer gives
// the default.
Settings LoadSettings(const IniFile& ini);
// Writes every setting into ini (not yet to disk: call ini.Save()).
void SaveSettings(const Settings& settings, IniFile& ini);
// Writes the one setting named key (any case); false when there is no such key.
bool SaveSetting(const Settings& settings, IniFile& ini, std::string_view key);

// A clock divisor applied from the dialog: value, or defaultValue when it lies
// outside 0..65534.
int DivisorOrDefault(int value, int defaultValue);

// A time-out in milliseconds, from the file or applied from the dialog: value,
// or defaultValue when it is below kMinTimeoutMs.
int TimeoutOrDefault(int value, int defaultValue);
