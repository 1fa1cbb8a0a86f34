#include "ManagerProgram.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>

#include "MainWindow.h"
#include "ManagerWindows.h"
#include "PreferencesDialog.h"
#include "QtText.h"
#include "device/TracingFtDriver.h"
#include "device/TrafficLog.h"
#include "handler/DeviceDesk.h"
#include "prefs/DataPath.h"

namespace {

constexpr const char* kTrafficLogName = "tarvel-traffic.log";

DeviceSource SourceOf(const ManagerOptions& options) {
    DeviceSource source;
    source.simulateImage = options.simulateImage;
    source.simFaults = options.simFaults;
    return source;
}

// A message box that does not hold up the program: a close on a signal still
// goes through while it is open. The text names a file (UTF-8).
void ShowProblem(QWidget& window, const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                                FileNameToQt(text), QMessageBox::Ok, &window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace

// The real device through libftdi1 unless the simulated one is asked for. An
// image another program holds leaves the window without a Tarvel, as a real
// one in use elsewhere would; a damaged one is never saved over.
ManagerProgram::ManagerProgram(const ManagerOptions& options, const std::string& iniPath)
    : options_(options), ini_(iniPath), device_(SourceOf(options), clock_) {
    switch (device_.problem()) {
        case OpenedDevice::Problem::None:
            break;
        case OpenedDevice::Problem::BadFaults:
            std::fprintf(stderr, "%s\n", device_.problemText().c_str());
            refusal_ = 2;
            return;
        case OpenedDevice::Problem::ImageInvalid:
            std::fprintf(
                stderr, "%s\nThe image file is left as it is; this run's memories are not saved.\n",
                device_.problemText().c_str());
            break;
        case OpenedDevice::Problem::ImageInUse:
            deviceProblem_ = device_.problemText();
            std::fprintf(stderr, "%s\n", deviceProblem_.c_str());
            break;
        case OpenedDevice::Problem::NoUsb:
            std::fprintf(stderr,
                         "Built without USB support: no device can be found; "
                         "--simulate runs on the simulated Tarvel.\n");
            break;
    }
    // The traffic log of the preferences, kept beside the settings file, runs
    // from the first connect on.
    settings_ = LoadSettings(ini_);
    followTrafficLog();

    desk_ = std::make_unique<DeviceDesk>(device_.driver(), clock_, settings_);
    mainWindow_ = std::make_unique<MainWindow>(ini_, *desk_);
    windows_ = std::make_unique<ManagerWindows>(ini_, *desk_, settings_,
                                                CurrentDataPathEnvironment(CurrentProgramPath()));
    mainWindow_->setWindows(windows_.get());
    QObject::connect(windows_.get(), &ManagerWindows::preferencesMade,
                     [this](PreferencesDialog* preferences) {
                         QObject::connect(preferences, &PreferencesDialog::linkSettingsChanged,
                                          [this] { followTrafficLog(); });
                     });
}

// The other windows end before the main window, the desk before the device.
ManagerProgram::~ManagerProgram() {
    windows_.reset();
    mainWindow_.reset();
    desk_.reset();
    device_.driver().setLog(nullptr);
}

void ManagerProgram::show() {
    mainWindow_->show();
    if (!deviceProblem_.empty()) ShowProblem(*mainWindow_, deviceProblem_);
    for (const std::string& file : options_.files) mainWindow_->OpenDroppedFile(file);
}

bool ManagerProgram::saveImage() {
    std::string error;
    if (device_.SaveImage(error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

void ManagerProgram::followTrafficLog() {
    if (settings_.TrafficLog == (trafficLog_ != nullptr)) return;
    TracingFtDriver& driver = device_.driver();
    driver.setLog(nullptr);
    trafficLog_.reset();
    if (!settings_.TrafficLog) return;
    trafficLog_ = std::make_unique<TrafficLog>(
        clock_, std::filesystem::path(ini_.path()).parent_path() / kTrafficLogName);
    driver.setLog(trafficLog_.get());
}
