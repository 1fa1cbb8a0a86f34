#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "ManagerOptions.h"
#include "ManagerProgram.h"
#include "QtText.h"
#include "SignalCloser.h"
#include "prefs/IniPath.h"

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

    ManagerProgram program(options,
                           DefaultIniPath(FileNameFromQt(QCoreApplication::applicationFilePath())));
    if (program.refusal() != 0) return program.refusal();

    MainWindow& mainWindow = program.mainWindow();
    const SignalCloser closeOnSignal([&mainWindow] { mainWindow.CloseWithoutQuestions(); });
    pthread_sigmask(SIG_UNBLOCK, &terminating, nullptr);
    program.show();
    const int result = QApplication::exec();
    program.saveImage();
    return result;
}
