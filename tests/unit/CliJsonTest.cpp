/*
 * Runs the command line tool in process and compares its --json output with the text output of the
 * same command, so that the two forms cannot drift apart. The calls of one test name the same
 * image file, so what an upload leaves there is what a later list, map or verify reads. The tool's
 * standard output is returned, while its exit status and error text stay in the fixture until the
 * next run overwrites them, so they must be checked before that. The last test uses a dash in
 * place of a file name and passes ROM bytes through the standard streams.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/CliCommand.h"
#include "cli/Tool.h"

namespace {

// The tool in process on a simulated Tarvel kept in a fresh image.
class CliJson : public ::testing::Test {
  protected:
    // Runs `tarvel --simulate=IMAGE ARGS...` with stdin holding `input`.
    std::string tool(std::vector<std::string> args, const std::string& input = "") {
        // The option goes in front of the command name. args is taken by value, so the insertion
        // does not reach the caller's list.
        args.insert(args.begin(), "--simulate=" + folder_.File("sim.img").string());
        std::istringstream in(input);
        DeviceOptions terminal;
        // Standard input is replaced by a string stream, so a run never waits for the real
        // terminal.
        terminal.in = &in;
        std::ostringstream out, err;
        status_ = RunTool(args, terminal, out, err);
        err_ = err.str();
        return out.str();
    }
    // Only for runs that must succeed: it expects ExitOk, so a command that prints JSON and still
    // fails has to go through tool() and be parsed by hand.
    nlohmann::json json(const std::vector<std::string>& args) {
        const std::string text = tool(args);
        EXPECT_EQ(status_, ExitOk) << err_;
        return nlohmann::json::parse(text);  // one document, or the test fails here
    }
    // getline drops the newlines and yields no empty last line for text ending in one, so back()
    // is the last printed line.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Builds one 8192-byte page of 4096 words, high byte first, with zeros after the first word.
    // Rom(0x012) begins with the bytes 00 12 and is later reported as XROM 018, the decimal form.
    std::string Rom(std::uint16_t first) {
        std::string bytes(2 * 4096, '\0');
        bytes[0] = static_cast<char>(first >> 8);
        bytes[1] = static_cast<char>(first & 0xFF);
        return bytes;
    }

    TempFolder folder_;
    // Starts at a value no run has set, so a check made before the first run does not pass as
    // success.
    int status_ = -1;
    std::string err_;
};

TEST_F(CliJson, InfoFreeAndListHoldTheTextFormsFacts) {
    const std::vector<std::string> info = Lines(tool({"info"}));
    const nlohmann::json infoJson = json({"info", "--json"});
    // The lines below index the first two rows and the last one, so a short output must end the
    // test here.
    ASSERT_GE(info.size(), 4u);
    EXPECT_EQ("Description: " + infoJson["description"].get<std::string>(), info[0]);
    EXPECT_EQ("Serial number: " + infoJson["serial_number"].get<std::string>(), info[1]);
    EXPECT_EQ("SRAM size: " + infoJson["sram_size"].get<std::string>(), info.back());

    // The text form prints the page number alone; stoi stops at the newline behind it.
    const std::string page = tool({"free", "sram"});
    EXPECT_EQ(json({"free", "sram", "--json"}),
              nlohmann::json({{"memory", "sram"}, {"page", std::stoi(page)}}));

    const std::string rom = folder_.Write("a.rom", Rom(0x012)).string();
    tool({"upload", rom, "sram", "2", "-y"});
    ASSERT_EQ(status_, ExitOk) << err_;
    const std::vector<std::string> rows = Lines(tool({"list"}));
    const nlohmann::json list = json({"list", "--json", "--sort", "XROM"});
    ASSERT_EQ(list.size(), rows.size());
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> fromJson;
    for (const nlohmann::json& row : list) {
        // Joins the five JSON columns with tabs to rebuild the text row, so a renamed key, a
        // changed value or another row order shows as a difference.
        fromJson.push_back(
            row["XROM"].get<std::string>() + "\t" + row["ROM Name"].get<std::string>() + "\t" +
            row["RomRev"].get<std::string>() + "\t" + row["#Fncs"].get<std::string>() + "\t" +
            row["Rom #"].get<std::string>());
    }
    EXPECT_EQ(fromJson, Lines(tool({"list", "--sort", "XROM"})));
}

TEST_F(CliJson, MapHoldsTheCellsAndTheSummaryOfTheText) {
    const std::string rom = folder_.Write("a.rom", Rom(0x012)).string();
    tool({"upload", rom, "flash", "20", "-y"});
    ASSERT_EQ(status_, ExitOk) << err_;
    const nlohmann::json map = json({"map", "--json"});
    // The flash pages come first, one cell per page from 0 to 254, so cell 20 is flash page 20 and
    // cell 255 is the register sets.
    ASSERT_EQ(map["cells"].size(), 255u + 1 + 64 + 1);
    const nlohmann::json& cell = map["cells"][20];
    EXPECT_EQ(cell["memory"], "flash");
    EXPECT_EQ(cell["page"], 20);
    EXPECT_EQ(cell["kind"], "mcode");
    EXPECT_EQ(cell["xrom"], "018");
    EXPECT_EQ(cell["sector"], 2);
    EXPECT_EQ(map["cells"][255]["kind"], "register_sets");
    EXPECT_EQ(map["sectors"].size(), 35u);
    EXPECT_FALSE(map["sectors"][2]["empty"]);

    const std::vector<std::string> text = Lines(tool({"map", "--narrow"}));
    ASSERT_EQ(status_, ExitOk) << err_;
    EXPECT_EQ(text.back(), map["summary"].get<std::string>());
    EXPECT_TRUE(text.back().starts_with(
        "FLASH: 254 of 255 pages free, sectors 0\u20131, 3\u201333 empty; SRAM: "))
        << text.back();
    // A row holds 16 pages in two groups of eight. Page 20 is in the row starting at 16, at offset
    // 20 - 16 = 4, so the M follows four dots.
    EXPECT_EQ(text[1], "  0 ........ ........");
    EXPECT_EQ(text[2], " 16 ....M... ........");
}

TEST_F(CliJson, ChecksAndVerifyHoldTheTextFormsFacts) {
    const std::vector<std::string> sectors = Lines(tool({"check-flash"}));
    const nlohmann::json flash = json({"check-flash", "--json"});
    ASSERT_EQ(flash["sectors"].size(), sectors.size());
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const nlohmann::json& sector = flash["sectors"][i];
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(sectors[i].rfind(sector["sector"].get<std::string>(), 0), 0u) << sectors[i];
        EXPECT_TRUE(sectors[i].ends_with(sector["result"].get<std::string>())) << sectors[i];
        EXPECT_EQ(sector["erased"], sector["result"] == "ERASED");
    }

    // The same address is given once as 0x3000 and once as $3000, so both notations must lead to
    // the same sector.
    const std::string line = tool({"check-sector", "0x3000"});
    const nlohmann::json sector = json({"check-sector", "$3000", "--json"});
    EXPECT_EQ(line, sector["sector"].get<std::string>() + ": " +
                        sector["result"].get<std::string>() + "\n");
    EXPECT_EQ(sector["first"].get<std::string>().front(), '$');
    EXPECT_EQ(sector["erased"], true);

    const std::string rom = folder_.Write("a.rom", Rom(0x012)).string();
    tool({"upload", rom, "flash", "3", "-y", "-q"});
    ASSERT_EQ(status_, ExitOk) << err_;
    const std::string verified = tool({"verify", rom, "flash", "3"});
    const nlohmann::json verify = json({"verify", "--json", rom, "flash", "3"});
    EXPECT_EQ(verified, rom + " = " + verify["target"].get<std::string>() + ": " +
                            verify["result"].get<std::string>() + "\n");
    EXPECT_EQ(verify["equal"], true);
    EXPECT_EQ(verify["file"], rom);

    const std::string other = folder_.Write("b.rom", Rom(0x013)).string();
    // A mismatch still prints its JSON document, but with a failing status, so json() cannot be
    // used here.
    const std::string mismatch = tool({"verify", "--json", other, "flash", "3"});
    EXPECT_EQ(status_, ExitFailure);
    EXPECT_EQ(nlohmann::json::parse(mismatch)["equal"], false);
}

TEST_F(CliJson, DashReadsStandardInputAndWritesStandardOutput) {
    const std::string bytes = Rom(0x0AB);
    ASSERT_EQ(tool({"upload", "-", "sram", "4", "--format=rom", "-y"}, bytes).empty(), false)
        << err_;
    EXPECT_EQ(status_, ExitOk) << err_;
    // The output must equal the uploaded bytes exactly, so a progress or status line on standard
    // output would break the download.
    EXPECT_EQ(tool({"download", "sram", "4", "-", "--format", "rom"}), bytes);
    EXPECT_EQ(status_, ExitOk) << err_;
    EXPECT_EQ(folder_.EntryCount(), 1);  // the image only: no file called "-"

    // A short image on stdin, a dash without its format and a format
    // without a dash are refused.
    tool({"upload", "-", "sram", "5", "--format=rom", "-y"}, bytes.substr(0, 100));
    // 100 bytes instead of 8192 is bad data and ends with ExitFailure; the two calls below are
    // wrong command lines and end with ExitUsage.
    EXPECT_EQ(status_, ExitFailure);
    EXPECT_NE(err_.find("standard input: 100 bytes"), std::string::npos) << err_;
    tool({"upload", "-", "sram", "5", "-y"}, bytes);
    EXPECT_EQ(status_, ExitUsage);
    tool({"download", "sram", "4", "out.rom", "--format=rom"});
    EXPECT_EQ(status_, ExitUsage);
}

}  // namespace
