/*
 * Makes each tool window on the first request and hands back the same object on later ones, so
 * callers may ask as often as they like. The windows share the settings file, and those that work
 * on the device also share the desk and the dialog port. As these are Qt widgets, the getters
 * belong on the GUI thread.
 */
#include "ManagerWindows.h"

#include "AboutBox.h"
#include "BitBangWindow.h"
#include "IoHandlerWindow.h"
#include "JtagWindow.h"
#include "ListerWindow.h"
#include "MemoryEditorWindow.h"
#include "MemoryTesterWindow.h"
#include "PreferencesDialog.h"

ManagerWindows::ManagerWindows(IniFile& ini, DeviceDesk& desk, Settings& settings,
                               DataPathEnvironment data, UiPort* dialogs)
    : ini_(ini), desk_(desk), settings_(settings), data_(std::move(data)), dialogs_(dialogs) {}

// Members end in reverse order; each tool window stores its place as it goes.
ManagerWindows::~ManagerWindows() = default;

AboutBox& ManagerWindows::about() {
    if (!about_) about_ = std::make_unique<AboutBox>();
    return *about_;
}

ListerWindow& ManagerWindows::lister() {
    if (!lister_) lister_ = std::make_unique<ListerWindow>(ini_);
    return *lister_;
}

JtagWindow& ManagerWindows::jtag() {
    if (!jtag_) jtag_ = std::make_unique<JtagWindow>(ini_, desk_, dialogs_);
    return *jtag_;
}

MemoryEditorWindow& ManagerWindows::memoryEditor() {
    if (!memoryEditor_) memoryEditor_ = std::make_unique<MemoryEditorWindow>(ini_, desk_, dialogs_);
    return *memoryEditor_;
}

MemoryTesterWindow& ManagerWindows::tester() {
    // data_ is kept as a member because the tester may be made long after construction.
    if (!tester_) tester_ = std::make_unique<MemoryTesterWindow>(ini_, desk_, data_, dialogs_);
    return *tester_;
}

BitBangWindow& ManagerWindows::bitBang() {
    if (!bitBang_) bitBang_ = std::make_unique<BitBangWindow>(ini_, desk_, dialogs_);
    return *bitBang_;
}

IoHandlerWindow& ManagerWindows::ioHandler() {
    if (!ioHandler_) ioHandler_ = std::make_unique<IoHandlerWindow>(ini_, desk_, dialogs_);
    return *ioHandler_;
}

PreferencesDialog& ManagerWindows::preferences() {
    if (!preferences_) {
        preferences_ = std::make_unique<PreferencesDialog>(ini_, settings_);
        // Sent after the pointer is stored, so a slot that asks for the preferences gets this
        // window instead of making another. Directly connected slots have run before the caller
        // receives the window and can show it.
        emit preferencesMade(preferences_.get());
    }
    return *preferences_;
}
