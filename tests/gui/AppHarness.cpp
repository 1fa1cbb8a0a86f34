/*
 * Builds and tears down the application around one simulated device. start() makes the desk and
 * the windows in the order they need each other, and exit() takes them apart in reverse. The
 * simulator, the clock and the folder stay, so start() may follow exit().
 */
#include "AppHarness.h"

#include <QTest>

#include <fstream>
#include <iterator>

AppHarness::AppHarness(SimConfig config)
    : iniPath(dir.filePath("tarvel-manager.INI").toStdString()),
      sim(std::make_unique<SimulatedTarvel>(clock, std::move(config))) {}

AppHarness::~AppHarness() {
    exit();
}

void AppHarness::writeIni(const std::string& text) {
    writeFile("tarvel-manager.INI", text);
}

void AppHarness::start() {
    iniFile = std::make_unique<IniFile>(iniPath);
    // Values of an earlier run may come back only through the INI file.
    settings = Settings{};
    desk = std::make_unique<DeviceDesk>(driver ? *driver : static_cast<FtDriver&>(*sim), clock,
                                        settings);
    window = std::make_unique<MainWindow>(*iniFile, *desk, &dialogs);
    windows = std::make_unique<ManagerWindows>(*iniFile, *desk, settings, data, &dialogs);
    window->setWindows(windows.get());
    window->show();
    for (const std::string& file : commandLineFiles) window->OpenDroppedFile(file);
    // The window connects once it has been drawn.
    QTest::qWaitFor([this] { return window->DeviceStarted(); });
}

void AppHarness::exit() {
    // The destructor calls this again after a test's own exit(), and then finds no window.
    if (!window) return;
    window->close();
    windows.reset();
    window.reset();
    desk.reset();
    iniFile.reset();
}

std::string AppHarness::path(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

std::string AppHarness::writeFile(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, before the path is handed out.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
}

std::string AppHarness::readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
