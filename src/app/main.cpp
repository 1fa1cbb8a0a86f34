#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "QtText.h"
#include "TAboutBox.h"
#include "TFrmPreferences.h"
#include "TFrmROMHandler.h"
#include "device/Clock.h"
#include "prefs/IniFile.h"
#include "prefs/IniPath.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"

namespace {

// "--simulate" runs on the simulated device with memories that last only as
// long as the program; "--simulate=IMAGE" keeps them in the file IMAGE.
std::optional<std::string> SimulateOption(const QStringList& arguments) {
    const QString option = "--simulate";
    for (const QString& argument : arguments) {
        if (argument == option) return std::string();
        if (argument.startsWith(option + "=")) {
            return FileNameFromQt(argument.mid(option.size() + 1));
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel Manager");

    IniFile ini(DefaultIniPath(FileNameFromQt(QCoreApplication::applicationFilePath())));
    Settings settings;
    SteadyClock clock;

    const std::optional<std::string> image = SimulateOption(QCoreApplication::arguments());
    SimConfig config;
    if (image) config.imagePath = *image;
    auto simulator = std::make_unique<SimulatedTarvel>(clock, config);
    if (!simulator->loadError().empty()) {
        std::fprintf(stderr, "%s\n", simulator->loadError().c_str());
    }
    FtDriver& driver = *simulator;

    TFrmROMHandler mainWindow(ini, settings, driver, clock);
    TAboutBox aboutBox;
    TFrmPreferences preferences(ini, settings, mainWindow);
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.setPreferences(&preferences);

    mainWindow.show();
    const int result = QApplication::exec();

    std::string error;
    if (!config.imagePath.empty() && !simulator->save(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return result;
}
