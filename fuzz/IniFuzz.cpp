// A profile file of any content: read, looked up, written to and read back.
// The input starts with a section name, a key name and a value, each as
// libFuzzer's length-prefixed strings, and the file's text follows.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ScratchFile.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"
#include "prefs/WindowPositions.h"

namespace {

bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// A value that reads back as written: printable, no blanks at either end.
bool IsPlainValue(const std::string& value) {
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return c >= 0x21 && c <= 0x7E; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("input.ini");
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(32);
    const std::string key = input.ConsumeRandomLengthString(32);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();
    file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());

    IniFile ini(file.Path());
    // The application's own readers of the profile.
    LoadSettings(ini);
    for (int window = 0; window <= static_cast<int>(AppWindow::IOHandler); ++window) {
        ReadWindowPosition(ini, static_cast<AppWindow>(window));
    }
    ReadRomHandlerSplitter(ini);

    ini.ReadString(section, key);
    ini.ReadInteger(section, key, 7);
    ini.ReadBool(section, key, true);
    ini.WriteString(section, key, value);
    ini.WriteInteger(section, "Number", -12345);
    const std::string written = ini.Text();

    // What this object holds reads the same from a file of its text.
    file.Write(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    const IniFile again(file.Path());
    if (IsPlainName(section) && IsPlainName(key) && !IniNamesMatch(key, "Number") &&
        IsPlainValue(value)) {
        if (ini.ReadString(section, key) != value) std::abort();
        if (again.ReadString(section, key) != value) std::abort();
        if (again.ReadInteger(section, "Number", 0) != -12345) std::abort();
    }
    return 0;
}
