#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "ScriptedUi.h"
#include "TAboutBox.h"
#include "TBitBang.h"
#include "TFrmLister.h"
#include "TFrmMemEdit.h"
#include "TFrmPreferences.h"
#include "TFrmROMHandler.h"
#include "TFrm_IOHandler.h"
#include "TFrm_JTAG.h"
#include "TFrm_Tester.h"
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
    // Creates the windows in start-up order, shows the main window and waits
    // for its device start, which follows its first paint.
    void start();
    // Closes the main window as the person would and destroys the windows.
    void exit();

    std::string path(const std::string& name) const;
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    // A fresh read of the INI file.
    IniFile ini() const { return IniFile(iniPath); }

    template <class T>
    T* child(const char* name) const {
        T* found = window->findChild<T*>(name);
        if (found == nullptr && preferences) found = preferences->findChild<T*>(name);
        if (found == nullptr && jtag) found = jtag->findChild<T*>(name);
        return found;
    }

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
    std::unique_ptr<TFrmROMHandler> window;
    std::unique_ptr<TBitBang> bitBang;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TFrm_JTAG> jtag;
    std::unique_ptr<TFrmLister> lister;
    std::unique_ptr<TFrmMemEdit> memEdit;
    std::unique_ptr<TFrm_Tester> tester;
    std::unique_ptr<TFrmPreferences> preferences;
    std::unique_ptr<TFrm_IOHandler> ioHandler;
};
