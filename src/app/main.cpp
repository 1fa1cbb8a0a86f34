#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "QtText.h"
#include "SignalCloser.h"
#include "TAboutBox.h"
#include "TBitBang.h"
#include "TFrmMemEdit.h"
#include "TFrmPreferences.h"
#include "TFrmROMHandler.h"
#include "TFrm_IOHandler.h"
#include "TFrm_Tester.h"
#include "device/Clock.h"
#include "handler/Workbench.h"
#include "prefs/DataPath.h"
#include "prefs/IniFile.h"
#include "prefs/IniPath.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"
#ifdef TARVEL_HAVE_LIBFTDI
#include "ftdi/LibFtdiDriver.h"
#endif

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

    // The real device through libftdi1 unless the simulated one is asked for.
    const std::optional<std::string> image = SimulateOption(QCoreApplication::arguments());
    std::unique_ptr<SimulatedTarvel> simulator;
    std::unique_ptr<FtDriver> usb;
    if (image) {
        SimConfig config;
        config.imagePath = *image;
        simulator = std::make_unique<SimulatedTarvel>(clock, config);
        if (!simulator->loadError().empty()) {
            std::fprintf(
                stderr, "%s\nThe image file is left as it is; this run's memories are not saved.\n",
                simulator->loadError().c_str());
        }
    } else {
#ifdef TARVEL_HAVE_LIBFTDI
        usb = std::make_unique<LibFtdiDriver>();
#else
        std::fprintf(stderr,
                     "Built without USB support: no device can be found; "
                     "--simulate runs on the simulated Tarvel.\n");
        SimConfig none;
        none.attached.clear();
        simulator = std::make_unique<SimulatedTarvel>(clock, none);
#endif
    }
    FtDriver& driver = usb ? *usb : static_cast<FtDriver&>(*simulator);

    Workbench bench(driver, clock, settings);
    const DataPathEnvironment data = CurrentDataPathEnvironment(CurrentProgramPath());
    TFrmROMHandler mainWindow(ini, bench);
    TBitBang bitBang(ini, bench);
    TAboutBox aboutBox;
    TFrmMemEdit memEdit(ini, bench);
    TFrm_Tester tester(ini, bench, data);
    TFrmPreferences preferences(ini, settings);
    TFrm_IOHandler ioHandler(ini, bench);
    mainWindow.setAboutBox(&aboutBox);
    mainWindow.setDiagnosticsWindows(&memEdit, &tester, &bitBang, &ioHandler);
    mainWindow.setPreferences(&preferences);

    const SignalCloser closeOnSignal([&mainWindow] { mainWindow.CloseWithoutQuestions(); });
    mainWindow.show();
    const int result = QApplication::exec();

    // An image file that did not load is never overwritten.
    std::string error;
    if (simulator && !simulator->config().imagePath.empty() && simulator->loadError().empty() &&
        !simulator->save(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return result;
}
