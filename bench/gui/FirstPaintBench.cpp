// Time from a program's start to its first window's first paint: the main
// window over the simulated Tarvel, started as tarvel-manager starts it,
// against a minimal Qt main window. Each run is a fresh process of this
// program, so both pay the window system's start-up alike; the two kinds
// alternate and the medians are compared.
//
//   tarvel_first_paint_bench [RUNS]   (default 15 of each)

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "MainWindow.h"
#include "ManagerOptions.h"
#include "ManagerProgram.h"

namespace {

using WallClock = std::chrono::steady_clock;

// Prints the milliseconds since start at the watched window's first paint and
// ends the event loop.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(WallClock::time_point start) : start_(start) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const std::chrono::duration<double, std::milli> ms = WallClock::now() - start_;
            std::printf("%.2f\n", ms.count());
            std::fflush(stdout);
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

  private:
    WallClock::time_point start_;
};

int RunMinimal(int argc, char* argv[], WallClock::time_point start) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel("minimal"));
    FirstPaintWatch watch(start);
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}

int RunMain(int argc, char* argv[], WallClock::time_point start, const std::string& folder) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel Manager");
    ManagerOptions options;
    options.simulateImage = folder + "/tarvel-sim.img";
    ManagerProgram program(options, folder + "/tarvel-manager.INI");
    if (program.refusal() != 0) return program.refusal();
    FirstPaintWatch watch(start);
    program.mainWindow().installEventFilter(&watch);
    program.show();
    const int result = QApplication::exec();
    program.saveImage();
    return result;
}

// One child run of the given kind; its first paint in ms, or a negative value.
// What the child says on standard error goes to children.log in the folder.
double ChildRun(const std::string& self, const std::string& kind, const std::string& folder) {
    const std::string command =
        "'" + self + "' --child=" + kind + " '" + folder + "' 2>>'" + folder + "/children.log'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return -1;
    double ms = -1;
    if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
    return pclose(out) == 0 ? ms : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    const WallClock::time_point start = WallClock::now();
    if (argc == 3 && std::string(argv[1]) == "--child=minimal") return RunMinimal(1, argv, start);
    if (argc == 3 && std::string(argv[1]) == "--child=main") {
        int qtArgc = 1;
        return RunMain(qtArgc, argv, start, argv[2]);
    }

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    char pattern[] = "/tmp/tarvel-first-paint-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("tarvel_first_paint_bench: temporary folder");
        return 1;
    }
    const std::string folder = pattern;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    // A first start writes the image and the settings file; the measured
    // runs start as an owner's second start does.
    bool ok = ChildRun(self, "main", folder) >= 0;
    std::vector<double> mainMs;
    std::vector<double> minimalMs;
    for (int i = 0; i < runs && ok; ++i) {
        mainMs.push_back(ChildRun(self, "main", folder));
        minimalMs.push_back(ChildRun(self, "minimal", folder));
        ok = mainMs.back() >= 0 && minimalMs.back() >= 0;
    }
    if (!ok) {
        std::fprintf(stderr,
                     "tarvel_first_paint_bench: a run did not paint its window; what the runs "
                     "said is in %s/children.log\n",
                     folder.c_str());
        return 1;
    }
    std::filesystem::remove_all(folder);
    const double mainMedian = Median(mainMs);
    const double minimalMedian = Median(minimalMs);
    std::printf("first-paint main %.1f ms minimal %.1f ms ratio %.2f (median of %d runs each)\n",
                mainMedian, minimalMedian, mainMedian / minimalMedian, runs);
    return 0;
}
