#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AboutBox.h"
#include "BitBangWindow.h"
#include "IoHandlerWindow.h"
#include "JtagWindow.h"
#include "ListerWindow.h"
#include "MainWindow.h"
#include "ManagerOptions.h"
#include "MemoryEditorWindow.h"
#include "MemoryTesterWindow.h"
#include "PreferencesDialog.h"
#include "QtText.h"
#include "SignalCloser.h"
#include "device/Clock.h"
#include "device/TracingFtDriver.h"
#include "device/TrafficLog.h"
#include "handler/DeviceDesk.h"
#include "open/OpenedDevice.h"
#include "prefs/DataPath.h"
#include "prefs/IniFile.h"
#include "prefs/IniPath.h"
#include "prefs/Settings.h"

namespace {

constexpr const char* kTrafficLogName = "tarvel-traffic.log";

// A message box that does not hold up the program: a close on a signal still
// goes through while it is open. The text names a file (UTF-8).
void ShowProblem(QWidget& window, const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                                FileNameToQt(text), QMessageBox::Ok, &window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Ctrl+C or SIGTERM during start-up waits until the windows can close
    // normally (SignalCloser below), instead of ending the program unsaved.
    sigset_t terminating;
    sigemptyset(&terminating);
    sigaddset(&terminating, SIGINT);
    sigaddset(&terminating, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terminating, nullptr);

    // The options first: help, version and mistakes need no display.
    const ManagerOptions options =
        ParseManagerOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
        case ManagerOptions::Action::Help:
            std::printf("%s", ManagerUsage().c_str());
            return 0;
        case ManagerOptions::Action::Version:
            std::printf("tarvel-manager %s\n", TARVEL_VERSION);
            return 0;
        case ManagerOptions::Action::Usage:
            std::fprintf(stderr, "tarvel-manager: %s; see tarvel-manager --help\n",
                         options.problem.c_str());
            return 2;
        case ManagerOptions::Action::Run:
            break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel Manager");
    // Docks and task switchers find the desktop entry and its icon by this name.
    QGuiApplication::setDesktopFileName("org.tarvel.TarvelManager");
    QApplication::setWindowIcon(QIcon::fromTheme("org.tarvel.TarvelManager"));

    IniFile ini(DefaultIniPath(FileNameFromQt(QCoreApplication::applicationFilePath())));
    Settings settings;
    SteadyClock clock;

    // The real device through libftdi1 unless the simulated one is asked for.
    // An image another program holds leaves the window without a Tarvel, as a
    // real one in use elsewhere would; a damaged one is never saved over.
    DeviceSource source;
    source.simulateImage = options.simulateImage;
    source.simFaults = options.simFaults;
    OpenedDevice device(source, clock);
    std::string deviceProblem;
    switch (device.problem()) {
        case OpenedDevice::Problem::None:
            break;
        case OpenedDevice::Problem::BadFaults:
            std::fprintf(stderr, "%s\n", device.problemText().c_str());
            return 2;
        case OpenedDevice::Problem::ImageInvalid:
            std::fprintf(
                stderr, "%s\nThe image file is left as it is; this run's memories are not saved.\n",
                device.problemText().c_str());
            break;
        case OpenedDevice::Problem::ImageInUse:
            deviceProblem = device.problemText();
            std::fprintf(stderr, "%s\n", deviceProblem.c_str());
            break;
        case OpenedDevice::Problem::NoUsb:
            std::fprintf(stderr,
                         "Built without USB support: no device can be found; "
                         "--simulate runs on the simulated Tarvel.\n");
            break;
    }
    // The traffic log of the preferences, kept beside the settings file,
    // runs from the first connect on and follows the check box.
    settings = LoadSettings(ini);
    TracingFtDriver& driver = device.driver();
    std::unique_ptr<TrafficLog> trafficLog;
    const auto followTrafficLog = [&] {
        if (settings.TrafficLog == (trafficLog != nullptr)) return;
        driver.setLog(nullptr);
        trafficLog.reset();
        if (!settings.TrafficLog) return;
        trafficLog = std::make_unique<TrafficLog>(
            clock, std::filesystem::path(ini.path()).parent_path() / kTrafficLogName);
        driver.setLog(trafficLog.get());
    };
    followTrafficLog();

    DeviceDesk desk(driver, clock, settings);
    const DataPathEnvironment data = CurrentDataPathEnvironment(CurrentProgramPath());
    MainWindow mainWindow(ini, desk);
    BitBangWindow bitBang(ini, desk);
    AboutBox aboutBox;
    MemoryEditorWindow memEdit(ini, desk);
    JtagWindow jtagWindow(ini, desk);
    MemoryTesterWindow tester(ini, desk, data);
    ListerWindow lister(ini);
    PreferencesDialog preferences(ini, settings);
    IoHandlerWindow ioHandler(ini, desk);
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.setJtagWindow(&jtagWindow);
    mainWindow.setLister(&lister);
    mainWindow.setDiagnosticsWindows(&memEdit, &tester, &bitBang, &ioHandler);
    mainWindow.setPreferences(&preferences);
    QObject::connect(&preferences, &PreferencesDialog::linkSettingsChanged, followTrafficLog);

    const SignalCloser closeOnSignal([&mainWindow] { mainWindow.CloseWithoutQuestions(); });
    pthread_sigmask(SIG_UNBLOCK, &terminating, nullptr);
    mainWindow.show();
    if (!deviceProblem.empty()) ShowProblem(mainWindow, deviceProblem);
    for (const std::string& file : options.files) mainWindow.OpenDroppedFile(file);
    const int result = QApplication::exec();

    std::string error;
    if (!device.SaveImage(error)) std::fprintf(stderr, "%s\n", error.c_str());
    return result;
}
