/*
 * Tests the rom-info command, which prints a fixed report for each ROM or HEX file named, and the
 * function that makes control characters visible in its output. The fixture gives each test a
 * folder of its own, writes small images there and captures both output streams. Bad files are
 * passed together with a good one, to prove that the command reports the error, goes on and still
 * ends with a failing status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "OddFiles.h"
#include "cli/CliCommand.h"
#include "cli/RomInfoCommand.h"
#include "cli/TerminalText.h"
#include "model/RomImage.h"

namespace fs = std::filesystem;

namespace {

class CliRomInfo : public ::testing::Test {
  protected:
    // The test name and process id keep tests that run at the same time apart. A folder left by an
    // aborted run with the same id is removed first, so each test starts empty.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("tarvel-cli-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a command reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Writes two bytes per word, high byte first: 0x3E8 becomes 03 E8, and the 4096 words make
    // 8192 bytes.
    std::string WriteRom(const std::string& name, const RomImage& image) {
        std::string bytes;
        for (std::uint16_t word : image) {
            bytes += static_cast<char>(word >> 8);
            bytes += static_cast<char>(word & 0xFF);
        }
        return WriteFile(name, bytes);
    }
    // Empties both streams first, so the checks after a run see that run's text alone.
    int Run(const std::vector<std::string>& files) {
        out_.str({});
        err_.str({});
        return RomInfoCommand(files, out_, err_);
    }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// A user-code ROM whose label holds ESC (HP code 03h) and a-grave (04h).
RomImage UserCodeRom() {
    RomImage rom{};
    rom[0x000] = 0x005;
    rom[0x001] = 0x001;
    // Words 2 and 3 are the entry of the one function; its address 0x010 is where the label is
    // copied below, so the two must change together.
    rom[0x002] = 0x200;
    rom[0x003] = 0x010;
    const std::uint16_t label[] = {0x1C0, 0x000, 0x0F4, 0x000, 0x003, 0x004, 'A'};
    std::copy(std::begin(label), std::end(label), rom.begin() + 0x010);
    return rom;
}

TEST_F(CliRomInfo, PrintsOneReportPerFileInUtf8) {
    // The mixed-case extensions here and on the HEX file must be recognised like the lower-case
    // ones.
    const std::string rom = WriteRom("user.ROM", UserCodeRom());
    // Marker record preceded by another record; words 0 and 1: XROM 7, 2 functions.
    const std::string hex = WriteFile("module.Hex",
                                      ":020000040000FA\r\n"
                                      ":10200000000700020000000000000000000000000000\r\n");

    EXPECT_EQ(Run({rom, hex}), ExitOk);
    EXPECT_EQ(err_.str(), "");
    const std::vector<std::string> lines = OutLines();
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], "ROM Filename    : " + rom);
    EXPECT_EQ(lines[1], "------------------hex---dec----------------");
    EXPECT_EQ(lines[2], "  XROM          : $005  005");
    // ESC is shown as its control picture, a-grave decoded from Windows-1252.
    EXPECT_EQ(lines[4],
              "  ROM Name      : LBL \"\xE2\x90\x9B\xC3\xA0"
              "A\" (User Code)");
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], "ROM Filename    : " + hex);
    EXPECT_EQ(lines[18], "  XROM          : $007  007");
    EXPECT_EQ(lines[19], "  # Functions   : $002  002");
    // 4096 words less the two that are not zero leaves 4094.
    EXPECT_EQ(lines[30], "  NOPs Counted  : 4094");
}

TEST_F(CliRomInfo, ReportsBadFilesAndGoesOn) {
    RomImage good{};
    // 0x3E8 is 1000, one more than the three-digit decimal column can hold, so the report is
    // expected to show 999 beside $3E8.
    good[0] = 0x3E8;
    const std::string goodRom = WriteRom("good.rom", good);
    const struct {
        std::string file;
        const char* message;  // part of the complaint on err
    } cases[] = {
        {(dir_ / "missing.rom").string(), "No such file or directory"},
        {WriteFile("short.rom", std::string(100, '\0')), "holds 100 bytes"},
        {WriteFile("empty.rom", ""), "holds 0 bytes"},
        {WriteFile("plain.txt", std::string(8192, '\0')), "Wrong Extension"},
        {WriteFile("noext", std::string(8192, '\0')), "Wrong Extension"},
        {WriteFile("nomarker.hex", ":10000000FF\n"), "Wrong HEX file"},
        {dir_.string() + "/sub.rom", "Is a directory"},
    };
    // The table above only forms this path; the folder has to exist before the loop, or the
    // message would be about a missing file.
    fs::create_directory(dir_ / "sub.rom");
    for (const auto& c : cases) {
        // The bad file comes first, so the good file's report shows that the command went on after
        // the error.
        EXPECT_EQ(Run({c.file, goodRom}), ExitFailure) << c.file;
        EXPECT_NE(err_.str().find(c.file), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        const std::vector<std::string> lines = OutLines();
        ASSERT_EQ(lines.size(), 15u) << c.file;  // the good file alone, no blank line
        EXPECT_EQ(lines[2], "  XROM          : $3E8  999");
    }
}

// Nothing that is not a regular file blocks or aborts the command: each is a
// message naming the file, and the status says something failed.
TEST_F(CliRomInfo, FilesThatAreNoRegularFilesFailWithAMessage) {
    RomImage good{};
    good[0] = 0x3E8;
    const std::string goodRom = WriteRom("good.rom", good);
    for (const std::string extension : {".rom", ".hex"}) {
        for (const OddFile& odd : OddFiles(dir_, extension)) {
            SCOPED_TRACE(odd.what + extension);
            EXPECT_EQ(Run({odd.path.string(), goodRom}), ExitFailure);
            // Compares the whole error text, so a second message or one about the good file would
            // fail too.
            EXPECT_EQ(err_.str(), "tarvel rom-info: " + odd.path.string() +
                                      ": Cannot open file \"" + odd.path.string() +
                                      "\": " + odd.reason + "\n");
            EXPECT_EQ(OutLines().size(), 15u);  // the good file's report
        }
    }
}

TEST_F(CliRomInfo, LongRomFileUsesItsFirstPageAndNoFilesIsAUsageError) {
    RomImage image{};
    image[0] = 0x01F;
    const std::string rom = WriteRom("long.rom", image);
    // Appends a second page filled with 0x7F. The report must still take its XROM from the first
    // word, 0x01F, which is 031 in decimal.
    std::ofstream(rom, std::ios::binary | std::ios::app) << std::string(8192, '\x7F');
    EXPECT_EQ(Run({rom}), ExitOk);
    EXPECT_EQ(OutLines()[2], "  XROM          : $01F  031");

    EXPECT_EQ(Run({}), ExitUsage);
    EXPECT_NE(err_.str().find("Usage: tarvel rom-info [OPTIONS] FILE..."), std::string::npos);
    // The usage text goes to standard error alone, so a script reading the report gets nothing.
    EXPECT_EQ(out_.str(), "");
}

TEST(TerminalText, ShowsControlCharactersVisibly) {
    // Valid printable UTF-8 passes unchanged. Controls below 20h and DEL become their pictures, as
    // tab 09h becomes U+2409; C1 controls and malformed bytes become U+FFFD. The literals are
    // split where the next character is a hex digit, which the escape before it would otherwise
    // take in.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain \xC3\xA0 \xE2\x82\xAC", "plain \xC3\xA0 \xE2\x82\xAC"},
        {"\x1B[2J", "\xE2\x90\x9B[2J"},  // ESC: control picture
        {"a\tb\x7F",
         "a\xE2\x90\x89"
         "b\xE2\x90\xA1"},
        {"\xC2\x9D"
         "0;x",
         "\xEF\xBF\xBD"
         "0;x"},                       // C1 OSC
        {"\xFFok", "\xEF\xBF\xBDok"},  // malformed UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalText(c.in), c.out) << c.in;
}

}  // namespace
