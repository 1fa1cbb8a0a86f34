#pragma once

#include <QObject>

#include <memory>

#include "prefs/DataPath.h"

class AboutBox;
class BitBangWindow;
class DeviceDesk;
class IniFile;
class IoHandlerWindow;
class JtagWindow;
class ListerWindow;
class MemoryEditorWindow;
class MemoryTesterWindow;
class PreferencesDialog;
class UiPort;
struct Settings;

// The program's windows besides the main one, each made the first time it is
// asked for: the main window is drawn without waiting for them, and a window
// never opened costs nothing. A made window restores its place as it is made
// and lives until this object ends.
class ManagerWindows : public QObject {
    Q_OBJECT

  public:
    // ini, desk and settings must outlive this object. dialogs, when given,
    // answers the windows' message boxes and file dialogs (tests).
    ManagerWindows(IniFile& ini, DeviceDesk& desk, Settings& settings, DataPathEnvironment data,
                   UiPort* dialogs = nullptr);
    ~ManagerWindows() override;

    AboutBox& about();
    ListerWindow& lister();
    JtagWindow& jtag();
    MemoryEditorWindow& memoryEditor();
    MemoryTesterWindow& tester();
    BitBangWindow& bitBang();
    IoHandlerWindow& ioHandler();
    PreferencesDialog& preferences();
    // The preferences window if it was made; asking makes nothing.
    PreferencesDialog* madePreferences() const { return preferences_.get(); }

  signals:
    // Once, as the preferences window is made, before it is shown.
    void preferencesMade(PreferencesDialog* preferences);

  private:
    IniFile& ini_;
    DeviceDesk& desk_;
    Settings& settings_;
    DataPathEnvironment data_;
    UiPort* dialogs_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<ListerWindow> lister_;
    std::unique_ptr<JtagWindow> jtag_;
    std::unique_ptr<MemoryEditorWindow> memoryEditor_;
    std::unique_ptr<MemoryTesterWindow> tester_;
    std::unique_ptr<BitBangWindow> bitBang_;
    std::unique_ptr<IoHandlerWindow> ioHandler_;
    std::unique_ptr<PreferencesDialog> preferences_;
};
