#pragma once

#include <memory>
#include <string>

#include "ManagerOptions.h"
#include "device/Clock.h"
#include "open/OpenedDevice.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"

class DeviceDesk;
class MainWindow;
class ManagerWindows;
class TrafficLog;

// What the window program runs on, made in start-up order once the
// application object exists: the settings file, the device (the real Tarvel
// or the simulated one the options name), the traffic log the preferences ask
// for, the desk, the main window and, as they are needed, the others.
// Problems with the device are written to standard error as they are found.
class ManagerProgram {
  public:
    // iniPath: the settings file.
    ManagerProgram(const ManagerOptions& options, const std::string& iniPath);
    ~ManagerProgram();
    ManagerProgram(const ManagerProgram&) = delete;
    ManagerProgram& operator=(const ManagerProgram&) = delete;

    // The exit status when the options cannot run (a fault list the
    // simulator refused), else 0.
    int refusal() const { return refusal_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    // Shows the main window, a device that could not be taken in a box, and
    // opens the files of the command line as drops.
    void show();
    // Saves the simulated Tarvel's image when it changed; false when that
    // failed (said on standard error).
    bool saveImage();

  private:
    // The traffic log follows the preferences' check box.
    void followTrafficLog();

    ManagerOptions options_;
    IniFile ini_;
    Settings settings_;
    SteadyClock clock_;
    OpenedDevice device_;
    std::string deviceProblem_;
    int refusal_ = 0;
    std::unique_ptr<TrafficLog> trafficLog_;
    std::unique_ptr<DeviceDesk> desk_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<ManagerWindows> windows_;
};
