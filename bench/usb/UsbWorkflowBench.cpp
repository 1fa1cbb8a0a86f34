// The device link's workflows on the real USB path: the desk over
// LibFtdiDriver and the installed libftdi1, on the emulated FT2232C (the
// stand-in libusb in LD_LIBRARY_PATH), timed on the emulated bus's virtual
// clock, which counts the program's own time between USB calls too. The
// same workflows and physical floors as the link lines, one line each:
//   usb NAME speed S time X ms bound-physical P ms ratio-physical X/P
// A workflow's time ends when the device has taken every byte it was sent
// (writes return before that): a pin read after the work, whose reply comes
// behind them, closes it. Then connecting and the access bracket at the
// default shift clock, with the part of the time spent on the link (the
// rest is the program's own, such as the settling pause after the reset):
//   usb connect time X ms link L ms
//   usb access-bracket time X ms link L ms
// and FLASH programming on a chip that takes its data sheet's longest times:
//   usb flash-page-program worst-case speed S time X ms typical T ms
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchWorkflows.h"
#include "device/Clock.h"
#include "device/DeviceAccess.h"
#include "ftdi/LibFtdiDriver.h"
#include "handler/DeviceDesk.h"
#include "port/SilentUi.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"
#include "usbchip/UsbChipTime.h"

namespace {

namespace fs = std::filesystem;

// One emulated chip and the image file its Tarvel keeps its memories in.
struct Chip {
    const char* serial;
    fs::path image;
};

// The image's memories through a simulator of the bench's own, while no
// program holds the image; written back when it ends.
class ImageMemories {
  public:
    explicit ImageMemories(const fs::path& image) : sim_(clock_, Config(image)) {}
    SimMemories& memories() { return memories_; }
    bool loaded() const { return sim_.loadError().empty(); }

  private:
    static SimConfig Config(const fs::path& image) {
        SimConfig config;
        config.imagePath = image.string();
        return config;
    }
    SteadyClock clock_;
    SimulatedTarvel sim_;
    SimMemories memories_{sim_};
};

struct BusClock {
    UsbChipSecondsCall seconds;
    UsbChipSecondsCall hostSeconds;
};

// The emulated bus's time that work took, in milliseconds, in all and on
// the link.
struct Span {
    double ms = 0;
    double linkMs = 0;
};

Span Timed(const BusClock& clock, const std::function<void()>& work) {
    const double start = clock.seconds();
    const double host = clock.hostSeconds();
    work();
    const double all = clock.seconds() - start;
    return {all * 1000.0, (all - (clock.hostSeconds() - host)) * 1000.0};
}

struct Figures {
    Span connect;
    Span bracket;
    double workMs = 0;
    bool done = false;
};

// Prepares the chip's image, connects at commSpeed and runs the workflow
// inside the access bracket; then checks what it left in the image.
Figures Run(const BusClock& bus, const Chip& chip, const BenchWorkflow& workflow, int commSpeed) {
    fs::remove(chip.image);
    {
        ImageMemories image(chip.image);
        PrepareFreshDevice(image.memories());
        if (workflow.prepare) workflow.prepare(image.memories());
    }
    Figures f;
    {
        SteadyClock clock;
        LibFtdiDriver driver;
        Settings settings;
        settings.CommSpeed = commSpeed;
        settings.TarvelSerial = chip.serial;
        settings.ConfirmDownload = false;
        DeviceDesk desk(driver, clock, settings);
        desk.ApplySettings();
        SilentUi ui;
        ConnectionManager::Identification found;
        bool connected = false;
        f.connect = Timed(bus, [&] { connected = desk.Connect(ui, found).done(); });
        if (!connected) return f;
        f.bracket = Timed(bus, [&] { const DeviceAccess access(desk.link.protocol); });
        {
            const DeviceAccess access(desk.link.protocol);
            f.workMs = Timed(bus, [&] {
                           f.done = workflow.run(desk, ui);
                           desk.link.transport.ReadLowPins();
                       }).ms;
        }
        desk.Disconnect(ui);
    }
    if (workflow.check) {
        ImageMemories image(chip.image);
        f.done = f.done && image.loaded() && workflow.check(image.memories());
    }
    return f;
}

std::string Failed(const Figures& f) {
    return f.done ? "" : "  DID NOT COMPLETE";
}

}  // namespace

int main() {
    const BusClock bus{
        reinterpret_cast<UsbChipSecondsCall>(dlsym(RTLD_DEFAULT, kUsbChipSecondsSymbol)),
        reinterpret_cast<UsbChipSecondsCall>(dlsym(RTLD_DEFAULT, kUsbChipHostSecondsSymbol))};
    if (bus.seconds == nullptr || bus.hostSeconds == nullptr) {
        std::printf("usb skipped: not on the emulated FT2232C (LD_LIBRARY_PATH)\n");
        return 0;
    }
    const fs::path work =
        fs::temp_directory_path() / ("tarvel-usb-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const Chip typical{"TV000001", work / "typical.img"};
    const Chip worst{"TV000002", work / "worst.img"};
    // The chips are this process's own, described before its first USB call.
    const std::string chips = std::string("serial=") + typical.serial +
                              ",image=" + typical.image.string() +
                              ",flash-times=typical;serial=" + worst.serial +
                              ",image=" + worst.image.string() + ",flash-times=worst";
    setenv("TARVEL_USBCHIP", chips.c_str(), 1);

    int failures = 0;
    for (const int speed : kMeasuredCommSpeeds) {
        for (const BenchWorkflow& workflow : BenchWorkflows()) {
            const Figures f = Run(bus, typical, workflow, speed);
            const double floor = workflow.floor.ms(speed);
            std::printf(
                "usb %s speed %d time %.1f ms bound-physical %.1f ms ratio-physical %.2f%s\n",
                workflow.name, speed, f.workMs, floor, f.workMs / floor, Failed(f).c_str());
            failures += f.done ? 0 : 1;
            if (speed == kMeasuredCommSpeeds[0] && workflow.name == std::string("page-read")) {
                std::printf("usb connect time %.1f ms link %.1f ms\n", f.connect.ms,
                            f.connect.linkMs);
                std::printf("usb access-bracket time %.1f ms link %.1f ms\n", f.bracket.ms,
                            f.bracket.linkMs);
            }
        }
    }
    for (const BenchWorkflow& workflow : BenchWorkflows()) {
        if (workflow.name != std::string("flash-page-program")) continue;
        for (const int speed : kMeasuredCommSpeeds) {
            const Figures slow = Run(bus, worst, workflow, speed);
            const Figures usual = Run(bus, typical, workflow, speed);
            std::printf("usb %s worst-case speed %d time %.1f ms typical %.1f ms%s\n",
                        workflow.name, speed, slow.workMs, usual.workMs, Failed(slow).c_str());
            failures += slow.done ? 0 : 1;
        }
    }
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
