#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "OddFiles.h"
#include "StepClock.h"
#include "TempFolder.h"
#include "sim/SimulatedTarvel.h"

namespace {

// Reads a whole file in one go (images are megabytes).
std::string readAll(const std::filesystem::path& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

SimConfig imageAt(const std::string& path) {
    SimConfig config;
    config.imagePath = path;
    return config;
}

TEST(SimulatedTarvelImage, MemoriesAndChipSurviveARestart) {
    TempFolder folder;
    const std::string path = folder.File("board.img").string();
    StepClock clock;
    {
        SimConfig config = imageAt(path);
        config.flash = FlashBoot::Bottom;
        config.doubleSram = false;
        SimulatedTarvel sim(clock, config);
        EXPECT_TRUE(sim.loadError().empty());
        sim.setSram(0x7FFFF, 0x0123);
        sim.setFlash(0xFFFFF, 0x0456);
        std::string error;
        EXPECT_TRUE(sim.save(&error)) << error;
        sim.setFlash(0x00000, 0x0789);  // written back on destruction
    }
    EXPECT_EQ(folder.EntryCount(), 1);  // no temporary file left behind

    SimulatedTarvel sim(clock, imageAt(path));  // the file's chip wins over the default
    EXPECT_TRUE(sim.loadError().empty());
    EXPECT_EQ(sim.config().flash, FlashBoot::Bottom);
    EXPECT_FALSE(sim.config().doubleSram);
    EXPECT_EQ(sim.sram(0x7FFFF), 0x0123);
    EXPECT_EQ(sim.sram(0xFFFFF), 0x0123);  // still a single SRAM
    EXPECT_EQ(sim.flash(0xFFFFF), 0x0456);
    EXPECT_EQ(sim.flash(0x00000), 0x0789);
    EXPECT_EQ(sim.flash(0x00001), 0xFFFF);
}

// A file that holds the memories as they are is not written again: after a
// save, and after a load followed only by reads.
TEST(SimulatedTarvelImage, AnImageNotWrittenSinceLoadOrSaveIsNotWrittenAgainOnDestruction) {
    TempFolder folder;
    const std::string path = folder.File("board.img").string();
    StepClock clock;
    {
        SimulatedTarvel sim(clock, imageAt(path));
        sim.setSram(5, 0x0123);
        sim.setFlash(0x1000, 0x0456);
        ASSERT_TRUE(sim.save());
        // Stands in for the file as the program left it: a second write
        // would replace it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "kept";
    }
    EXPECT_EQ(readAll(path), "kept");

    std::filesystem::remove(path);
    {
        SimulatedTarvel sim(clock, imageAt(path));
        sim.setSram(5, 0x0123);
        sim.setFlash(0x1000, 0x0456);
    }
    {
        SimulatedTarvel sim(clock, imageAt(path));
        EXPECT_EQ(sim.sram(5), 0x0123);
        EXPECT_EQ(sim.flash(0x1000), 0x0456);
        EXPECT_EQ(sim.flash(0x2000), 0xFFFF);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "kept";
    }
    EXPECT_EQ(readAll(path), "kept");
}

TEST(SimulatedTarvelImage, DamagedImageStartsFreshAndIsReplacedOnSave) {
    TempFolder folder;
    StepClock clock;
    std::string good;
    {
        SimulatedTarvel sim(clock, imageAt(folder.File("good.img").string()));
        sim.setFlash(5, 0);
    }
    good = readAll(folder.File("good.img"));
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badSize = good;
    badSize[13] = 0;  // single SRAM flag with a double SRAM's words
    const std::pair<const char*, std::string> cases[] = {
        {"text", "hello"},
        {"other magic", badMagic},
        {"sizes do not fit the flags", badSize},
        {"truncated", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder.Write("bad.img", bytes).string();
        {
            SimulatedTarvel sim(clock, imageAt(path));
            EXPECT_FALSE(sim.loadError().empty());
            EXPECT_EQ(sim.flash(5), 0xFFFF);
        }
        EXPECT_TRUE(readAll(path) == bytes);  // kept for a look at what went wrong
        SimulatedTarvel sim(clock, imageAt(path));
        EXPECT_TRUE(sim.save());
        EXPECT_EQ(std::filesystem::file_size(path), good.size());
    }
}

// A path that leads to no regular file is a load error, left alone on
// destruction, never a hang or an exception.
TEST(SimulatedTarvelImage, ImageThatIsNoRegularFileIsALoadError) {
    TempFolder folder;
    StepClock clock;
    for (const OddFile& odd : OddFiles(folder.File(""), ".img")) {
        SCOPED_TRACE(odd.what);
        {
            SimulatedTarvel sim(clock, imageAt(odd.path.string()));
            EXPECT_EQ(sim.loadError(),
                      "Cannot open file \"" + odd.path.string() + "\": " + odd.reason);
        }
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::is_regular_file(odd.path, ignored));
    }
}

TEST(SimulatedTarvelImage, SaveReportsAnUnwritablePath) {
    TempFolder folder;
    StepClock clock;
    std::string error;
    SimulatedTarvel memoryOnly(clock);
    EXPECT_FALSE(memoryOnly.save(&error));
    EXPECT_FALSE(error.empty());

    SimulatedTarvel sim(clock, imageAt(folder.File("missing/board.img").string()));
    EXPECT_TRUE(sim.loadError().empty());  // no file yet is not an error
    error.clear();
    EXPECT_FALSE(sim.save(&error));
    EXPECT_FALSE(error.empty());
}

// An empty file is what a program leaves that ended before its first save:
// a new image, written whole on destruction.
TEST(SimulatedTarvelImage, AnEmptyFileIsANewImage) {
    TempFolder folder;
    StepClock clock;
    const std::string path = folder.Write("new.img", "").string();
    {
        SimulatedTarvel sim(clock, imageAt(path));
        EXPECT_TRUE(sim.loadError().empty());
        EXPECT_TRUE(sim.newImage());
    }
    SimulatedTarvel sim(clock, imageAt(path));
    EXPECT_TRUE(sim.loadError().empty());
    EXPECT_FALSE(sim.newImage());
}

// One program at a time, also across saves: the lock moves to the file each
// save puts in place, and a simulator that did not get the image never
// writes it.
TEST(SimulatedTarvelImage, ASecondSimulatorOnTheImageIsRefusedUntilTheFirstEnds) {
    TempFolder folder;
    StepClock clock;
    const std::string path = folder.File("board.img").string();
    const std::string inUse = "The simulated Tarvel " + path + " is in use by another program";
    auto first = std::make_unique<SimulatedTarvel>(clock, imageAt(path));
    first->setSram(7, 0x0111);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before the first save" : "after a save");
        SimulatedTarvel second(clock, imageAt(path));
        EXPECT_TRUE(second.imageInUse());
        EXPECT_EQ(second.loadError(), inUse);
        second.setSram(7, 0x0222);
        std::string error;
        EXPECT_FALSE(second.save(&error));
        EXPECT_EQ(error, inUse);
        ASSERT_TRUE(first->save());
    }
    first.reset();
    EXPECT_EQ(folder.EntryCount(), 1);
    SimulatedTarvel third(clock, imageAt(path));
    EXPECT_TRUE(third.loadError().empty());
    EXPECT_EQ(third.sram(7), 0x0111);
}

// A run that only reads leaves the file alone, so a read-only image serves
// it; a run that changed a memory says why it could not save.
TEST(SimulatedTarvelImage, OnlyChangedMemoriesAreWritten) {
    TempFolder folder;
    StepClock clock;
    const std::string path = folder.File("board.img").string();
    {
        SimulatedTarvel sim(clock, imageAt(path));
        sim.setFlash(3, 0x0042);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.File("").c_str(), 0555);
    {
        SimulatedTarvel sim(clock, imageAt(path));
        EXPECT_TRUE(sim.loadError().empty());
        sim.setFlash(3, 0x0041);
        sim.setFlash(3, 0x0042);  // back as it was: nothing changed
        std::uint32_t count = 0;
        EXPECT_EQ(sim.ListDevices(count), FT_OK);
        EXPECT_TRUE(sim.save());
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    SimulatedTarvel sim(clock, imageAt(path));
    sim.setFlash(3, 0x0040);
    std::string error;
    EXPECT_FALSE(sim.save(&error));
    EXPECT_EQ(error, "Cannot write file \"" + path + "\": Permission denied");
    ::chmod(folder.File("").c_str(), 0755);
}

}  // namespace
