#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "AboutBox.h"
#include "BitBangWindow.h"
#include "IoHandlerWindow.h"
#include "JtagWindow.h"
#include "ListerWindow.h"
#include "MainWindow.h"
#include "ManagerWindows.h"
#include "MemoryEditorWindow.h"
#include "MemoryTesterWindow.h"
#include "PreferencesDialog.h"
#include "ScriptedUi.h"
#include "device/Clock.h"
#include "handler/DeviceDesk.h"
#include "prefs/DataPath.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

// The application as main() builds it, over a simulated Tarvel, with its INI
// file in a temporary folder and message boxes and file dialogs answered by a
// ScriptedUi. The INI file and the folder outlive one run, so a second
// start() sees what the first one wrote.
class AppHarness {
  public:
    explicit AppHarness(SimConfig config = {});
    ~AppHarness();

    // Writes the INI file before the windows read it.
    void writeIni(const std::string& text);
    // Creates the windows in start-up order, shows the main window, opens
    // commandLineFiles as the program opens its arguments (before the first
    // paint) and waits for its device start, which follows its first paint.
    void start();
    // Closes the main window as the person would and destroys the windows.
    void exit();

    std::string path(const std::string& name) const;
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    // A fresh read of the INI file.
    IniFile ini() const { return IniFile(iniPath); }

    // A control of the main window, else of the preferences or the JTAG
    // window (made if they were not yet).
    template <class T>
    T* child(const char* name) const {
        T* found = window->findChild<T*>(name);
        if (found == nullptr) found = preferences()->findChild<T*>(name);
        if (found == nullptr) found = jtag()->findChild<T*>(name);
        return found;
    }

    // The other windows, each made when first asked for, as the menus do.
    AboutBox* about() const { return &windows->about(); }
    BitBangWindow* bitBang() const { return &windows->bitBang(); }
    IoHandlerWindow* ioHandler() const { return &windows->ioHandler(); }
    JtagWindow* jtag() const { return &windows->jtag(); }
    ListerWindow* lister() const { return &windows->lister(); }
    MemoryEditorWindow* memEdit() const { return &windows->memoryEditor(); }
    MemoryTesterWindow* tester() const { return &windows->tester(); }
    PreferencesDialog* preferences() const { return &windows->preferences(); }

    QTemporaryDir dir;
    std::string iniPath;
    SteadyClock clock;
    std::unique_ptr<SimulatedTarvel> sim;
    // When set before start(), the windows use this driver instead of sim.
    std::unique_ptr<FtDriver> driver;
    std::unique_ptr<IniFile> iniFile;
    Settings settings;
    ScriptedUi dialogs;
    std::unique_ptr<DeviceDesk> desk;
    // The shipping folder's default; a test may set it before start().
    DataPathEnvironment data;
    std::vector<std::string> commandLineFiles;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ManagerWindows> windows;
};
