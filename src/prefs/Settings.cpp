/*
 * Moves settings between the Settings struct and the INI file by walking one table, kKeys. Each
 * row names a section and key, points to the struct member and carries its default and range, so
 * loading and saving cannot disagree about a key. Saving only queues values in the IniFile; the
 * caller still has to call its Save. DivisorOrDefault and TimeoutOrDefault offer the same limits
 * for values from elsewhere.
 */
#include "prefs/Settings.h"

#include <algorithm>
#include <array>
#include <limits>

#include "prefs/IniFile.h"

namespace {

constexpr int kAnyMin = std::numeric_limits<int>::min();
constexpr int kAnyMax = std::numeric_limits<int>::max();

// Flag, Number and Text each set one of the three member pointers and leave the others null.
// LoadSettings and Write choose the type by which pointer is set, so a row with none would end in
// the number branch and use a null pointer.
constexpr SettingKey Flag(std::string_view section, std::string_view key, bool Settings::*field,
                          bool defaultValue) {
    return {section, key, field, nullptr, defaultValue ? 1 : 0, 0, 1, nullptr};
}

// Without explicit limits the full int range is accepted; the time-outs give only a lower one.
constexpr SettingKey Number(std::string_view section, std::string_view key, int Settings::*field,
                            int defaultValue, int minValue = kAnyMin, int maxValue = kAnyMax) {
    return {section, key, nullptr, field, defaultValue, minValue, maxValue, nullptr};
}

constexpr SettingKey Text(std::string_view section, std::string_view key,
                          std::string Settings::*field) {
    return {section, key, nullptr, nullptr, 0, 0, 0, field};
}

constexpr std::string_view kDis = kSectionDisassembler;
constexpr std::string_view kCom = kSectionCommunication;
constexpr std::string_view kUi = kSectionUserInterface;

// SaveSetting looks rows up by key name alone, so a name must stay unique across all sections. The
// order here is also the order in which SaveSettings adds new keys to a file.
constexpr std::array kKeys{
    Flag(kDis, "Comments", &Settings::Comments, true),
    Flag(kDis, "AutoLabel", &Settings::AutoLabel, true),
    Flag(kDis, "MainFrame", &Settings::MainFrame, false),
    Flag(kDis, "XROM", &Settings::XROM, true),
    Flag(kDis, "SkipNOPS", &Settings::SkipNOPs, true),
    Number(kDis, "Mnemonics", &Settings::Mnemonics, 0, 0, 3),
    Number(kCom, "CommSpeed", &Settings::CommSpeed, kDefaultCommSpeed, 0, kMaxClockDivisor),
    Number(kCom, "JTAGSpeed", &Settings::JTAGSpeed, kDefaultJTAGSpeed, 0, kMaxClockDivisor),
    Number(kCom, "USBTimeOut", &Settings::USBTimeOut, 1000, kMinTimeoutMs),
    Number(kCom, "FLASHTimeout", &Settings::FLASHTimeout, 1000, kMinTimeoutMs),
    Number(kCom, "SectorTimeout", &Settings::SectorTimeout, 5000, kMinTimeoutMs),
    Number(kCom, "EraseAllTimeout", &Settings::EraseAllTimeout, 60000, kMinTimeoutMs),
    Number(kCom, "Blocksize", &Settings::Blocksize, 256, 1, 1024),
    Flag(kCom, "FastTransfers", &Settings::FastTransfers, true),
    Text(kCom, "TarvelSerial", &Settings::TarvelSerial),
    Flag(kCom, "TrafficLog", &Settings::TrafficLog, false),
    Flag(kUi, "AutoVerify", &Settings::AutoVerify, true),
    Flag(kUi, "ConfirmDownload", &Settings::ConfirmDownload, true),
    Flag(kUi, "AutoFindROM", &Settings::AutoFindROM, true),
    Flag(kUi, "MemoryTypeSRAM", &Settings::MemoryTypeSRAM, true),
};

void Write(const SettingKey& key, const Settings& settings, IniFile& ini) {
    if (key.text) {
        ini.WriteString(key.section, key.key, settings.*key.text);
    } else if (key.flag) {
        ini.WriteBool(key.section, key.key, settings.*key.flag);
    } else {
        ini.WriteInteger(key.section, key.key, settings.*key.number);
    }
}

}  // namespace

std::span<const SettingKey> SettingKeys() {
    // The span refers to the constant table itself and stays valid for the whole run.
    return kKeys;
}

Settings LoadSettings(const IniFile& ini) {
    Settings settings;
    for (const SettingKey& key : kKeys) {
        if (key.text) {
            // A missing text key and an empty one both load as an empty string.
            settings.*key.text = ini.ReadString(key.section, key.key, "");
            continue;
        }
        if (key.flag) {
            settings.*key.flag = ini.ReadBool(key.section, key.key, key.defaultValue != 0);
            continue;
        }
        const int value = ini.ReadInteger(key.section, key.key, key.defaultValue);
        const bool inRange = value >= key.minValue && value <= key.maxValue;
        // A value out of range is replaced by the default, not moved to the nearest limit:
        // Blocksize=2048 loads as 256, not 1024.
        settings.*key.number = inRange ? value : key.defaultValue;
    }
    return settings;
}

void SaveSettings(const Settings& settings, IniFile& ini) {
    // Values equal to their default are written too, so afterwards the INI object holds every key
    // of the table.
    for (const SettingKey& key : kKeys) Write(key, settings, ini);
}

bool SaveSetting(const Settings& settings, IniFile& ini, std::string_view key) {
    const auto it =
        std::ranges::find_if(kKeys, [&](const SettingKey& k) { return IniNamesMatch(k.key, key); });
    // An unknown key changes nothing, and the caller learns it from the result.
    if (it == kKeys.end()) return false;
    Write(*it, settings, ini);
    return true;
}

int DivisorOrDefault(int value, int defaultValue) {
    // The -1 that ReadSpeedEntry gives for refused text therefore turns into the default.
    return value < 0 || value > kMaxClockDivisor ? defaultValue : value;
}

int TimeoutOrDefault(int value, int defaultValue) {
    return value < kMinTimeoutMs ? defaultValue : value;
}
