/*
 * Runs the demo command on a simulated device and checks its report, its image file and its
 * refusals. The device comes from the options alone, so each test builds its own DeviceOptions and
 * gives the image path there. Success leaves an image file behind, an image path that is no
 * regular file gives a message and no output, and wrong arguments give the usage text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "OddFiles.h"
#include "TempFolder.h"
#include "cli/CliCommand.h"
#include "cli/DemoCommand.h"

namespace fs = std::filesystem;

namespace {

TEST(CliDemo, IdentifiesTheSimulatedDeviceAndSavesItsImage) {
    // The process number in the name keeps test runs going on at the same time from sharing one
    // image.
    const fs::path image =
        fs::temp_directory_path() / ("tarvel-cli-demo-" + std::to_string(::getpid()) + ".img");
    // An image left by an earlier run would make the exists check below pass without the command
    // having saved anything.
    fs::remove(image);
    std::ostringstream out, err;
    DeviceOptions options;
    options.simulateImage = image.string();
    EXPECT_EQ(DemoCommand(options, {}, out, err), ExitOk);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("Status          : Tarvel CONNECTED\n"), std::string::npos);
    EXPECT_NE(out.str().find("Status          : S/N: TV000001\n"), std::string::npos);
    EXPECT_NE(out.str().find("FLASH           : Type: 22C4 Top Boot Block\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(image));
    fs::remove(image);
}

TEST(CliDemo, ImageThatIsNoRegularFileFailsWithAMessage) {
    TempFolder folder;
    // For each odd path the whole error text is compared, including the reason that belongs to it,
    // and the output must stay empty: the failure comes before the first line of the report.
    for (const OddFile& odd : OddFiles(folder.File(""), ".img")) {
        SCOPED_TRACE(odd.what);
        std::ostringstream out, err;
        DeviceOptions options;
        options.simulateImage = odd.path.string();
        EXPECT_EQ(DemoCommand(options, {}, out, err), ExitFailure);
        EXPECT_EQ(err.str(), "tarvel: Cannot open file \"" + odd.path.string() + "\": " +
                                 odd.reason + "\ntarvel: the image file is left as it is\n");
        EXPECT_EQ(out.str(), "");
    }
}

TEST(CliDemo, RunsOnTheSimulatedTarvelOnly) {
    DeviceOptions simulated;
    simulated.simulateImage = "image.img";
    const struct {
        DeviceOptions options;
        // The first case names no simulated image, the second has one but adds an argument the
        // command does not take. Both end as usage errors.
        std::vector<std::string> args;
    } cases[] = {{DeviceOptions{}, {}}, {simulated, {"b"}}};
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(DemoCommand(c.options, c.args, out, err), ExitUsage);
        EXPECT_NE(err.str().find("Usage: tarvel demo"), std::string::npos);
    }
}

}  // namespace
