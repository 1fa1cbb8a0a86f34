/*
 * Chooses the default image file, opens the simulator and fills a new default image with the demo
 * ROM. The order in OpenSimulatedTarvel matters: the folder is made before the simulator is
 * constructed, and the demo is placed only after the simulator reports a new image and no load
 * error, so an existing image is not overwritten.
 */
#include "sim/DemoImage.h"

#include <cstdlib>
#include <filesystem>

#include "model/MemoryMap.h"
#include "model/RomFile.h"
#include "prefs/DataPath.h"
#include "sim/SimulatedTarvel.h"

std::string DefaultSimImagePath() {
    std::filesystem::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative path is passed over like an unset variable, so HOME gets its turn.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        base = dataHome;
    } else if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "tarvel-manager" / "simulated-tarvel.img").string();
}

void PlaceDemoRom(SimulatedTarvel& device, const RomImage& demo) {
    for (std::uint32_t i = 0; i < RomWords; ++i) {
        device.setFlash(RomAddress(kDemoFlashPage) + i, demo[i]);
        device.setSram(RomAddress(kDemoSramPage) + i, demo[i]);
    }
}

std::unique_ptr<SimulatedTarvel> OpenSimulatedTarvel(Clock& clock, const SimConfig& config) {
    // DefaultSimImagePath may return an empty path; without the first test, an empty imagePath
    // would then count as the default image.
    const bool defaultImage =
        !config.imagePath.empty() && config.imagePath == DefaultSimImagePath();
    if (defaultImage) {
        // Its folder may not be there yet; a named image's folder must be.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(config.imagePath).parent_path(),
                                            ignored);
    }
    auto simulator = std::make_unique<SimulatedTarvel>(clock, config);
    if (defaultImage && simulator->loadError().empty() && simulator->newImage()) {
        RomImage demo{};
        const auto file =
            FindDataFile("demo.rom", CurrentDataPathEnvironment(CurrentProgramPath()));
        // When the demo file is missing or unreadable, the simulator is still returned, just
        // without the demo.
        if (file && ReadRomFile(*file, demo).ok()) PlaceDemoRom(*simulator, demo);
    }
    return simulator;
}
