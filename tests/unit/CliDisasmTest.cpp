/*
 * Checks the text commands that read ROM files without a device: the disassembler, the function
 * table, the ROM header and the XROM table. Small helpers run a command with string streams and
 * return status, output and errors together. Most expectations come from the demo ROM and from
 * text files in the source tree, so a change to those files or to the print format shows up here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/CliCommand.h"
#include "cli/DisasmCommand.h"
#include "cli/FatCommand.h"
#include "cli/RomHeaderCommand.h"
#include "cli/XromTableCommand.h"
#include "model/FileIo.h"
#include "prefs/DataPath.h"

namespace {

// The build defines TARVEL_SOURCE_DIR, so the tests find their data whatever the current folder
// is. kDemo is built from this string and has to stay below it.
const std::string kSource = TARVEL_SOURCE_DIR;
const std::string kDemo = kSource + "/data/demo.rom";

struct Output {
    int status;
    std::string out;
    std::string err;
};

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// Calls a command with fresh streams, so results of several runs can be held side by side.
Output RunCommand(Command command, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

// The disassembler with the shipped label files beside the program.
Output Disasm(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    // The label files are found through the first path. With that one empty, as in the label file
    // test, the disassembler warns that they are missing.
    const int status = RunDisasm(args, out, err, {kSource + "/data", "", "", "/nonexistent"});
    return {status, out.str(), err.str()};
}

// An empty message from the reader means success. A failed read is recorded as a test failure, and
// the caller goes on to compare whatever was read.
std::string FileText(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(path, 1 << 20, bytes), "");
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    return SplitLines(text);
}

TEST(CliDisasm, PrintsTheListerText) {
    const Output demo = Disasm({kDemo});
    EXPECT_EQ(demo.status, ExitOk);
    EXPECT_EQ(demo.err, "");
    // The whole listing is compared byte by byte, so spaces at line ends count as well.
    EXPECT_EQ(demo.out, FileText(kSource + "/tests/data/demo.lst"));

    const struct {
        std::vector<std::string> args;
        std::size_t line;
        const char* text;
    } cases[] = {
        {{kDemo, "--base", "3"},
         0,
         "XROMNUM     3000 010 ... ...                           ; XROM number    %016"},
        {{kDemo, "--no-fat"}, 0, "            A000 010 ... ... LD@R    0"},
        {{kDemo, "--no-comments"}, 0, "XROMNUM     A000 010 ... ... "},
        {{kDemo, "--no-labels"},
         0,
         "            A000 010 ... ...                           ; XROM number    %016"},
        {{kDemo, "--mnemonics", "hp", "--no-skip-nops"},
         8,
         "            A00A 000 ... ... NOP     "},
        {{"--mnemonics", "skd41", kDemo},
         0,
         "[XROMNUM]   A000 010 ... ...                           ; XROM number    %016"},
        {{kDemo, "--mainframe-labels"},
         24,
         "LB_A06C     A06C 261 000 ... ?NC XQ  RSTKB   [0098]    ; System ROM 0"},
        {{kDemo, "--upper", kDemo, "--base", "b"},
         0,
         "XROMNUM     A000 010 ... ...                           ; XROM number    %016"},
    };
    for (const auto& c : cases) {
        const Output run = Disasm(c.args);
        EXPECT_EQ(run.status, ExitOk) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        // A listing that is too short must stop the test here, since the next line would read past
        // the end of the vector.
        ASSERT_GT(lines.size(), c.line) << c.args[0];
        EXPECT_EQ(lines[c.line], c.text) << c.args[1];
    }
    // The 8K pair: the upper copy follows as page B.
    EXPECT_NE(Disasm({kDemo, "--upper", kDemo}).out.find("XROMNUM     B000 010"),
              std::string::npos);
}

TEST(CliDisasm, LabelFilesAndProblems) {
    // Without label files: no system names, no warning; with none found: the warning.
    const Output bare = Disasm({kDemo, "--no-label-files", "--mainframe-labels"});
    EXPECT_EQ(bare.err, "");
    // Without names the call shows the bare address 0098, where the listing with labels prints
    // RSTKB and puts the address in brackets.
    EXPECT_NE(bare.out.find("?NC XQ  0098"), std::string::npos);
    std::ostringstream out;
    std::ostringstream err;
    // Missing label files give a warning only: the listing is still made and the status stays
    // ExitOk.
    EXPECT_EQ(RunDisasm({kDemo}, out, err, {"", "", "", "/nonexistent"}), ExitOk);
    EXPECT_NE(err.str().find("SYSTEMLABELS.TXT not found"), std::string::npos);

    // Faults in the arguments end as ExitUsage, faults with a named file as ExitFailure. "10" is
    // refused as a base because it has two digits.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, ExitUsage, "no ROM file given"},
        {{kDemo, "--base"}, ExitUsage, "--base needs one hexadecimal digit"},
        {{kDemo, "--base", "10"}, ExitUsage, "--base needs one hexadecimal digit"},
        {{kDemo, "--mnemonics", "zen"}, ExitUsage, "--mnemonics needs"},
        {{kDemo, "--upper"}, ExitUsage, "--upper needs a file"},
        {{kDemo, "--fast"}, ExitUsage, "unknown option --fast"},
        {{kDemo, kDemo}, ExitUsage, "only one ROM file"},
        {{kSource + "/data/missing.rom"}, ExitFailure, "missing.rom"},
        {{kDemo, "--upper", kSource + "/data/XROM.TXT"}, ExitFailure, "Wrong Extension"},
    };
    for (const auto& c : cases) {
        const Output run = Disasm(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No part of a listing may be printed before the problem is found, even when the first ROM
        // is good and the upper file is not.
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliDisasm, FatHeaderAndXromTable) {
    // The three functions carry XROM number 16 and count up from 00. The address column uses page
    // A, as the disassembler does by default.
    EXPECT_EQ(RunCommand(FatCommand, {kDemo}).out,
              "\n--XROM---ADDR--FUNCTION NAME--------------\n  16,00  A040  DEMO\n"
              "  16,01  A060  VIEWR\n  16,02  A0C2  \"UC1\"       (UCode)\n");
    const std::vector<std::string> header = Lines(RunCommand(RomHeaderCommand, {kDemo}).out);
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(header[0], "");
    EXPECT_EQ(header[1], "ROM Filename    : " + kDemo);
    EXPECT_EQ(header[5], "  ROM Name      : DEMO");

    EXPECT_EQ(RunCommand(XromTableCommand, {kDemo}).out, FileText(kSource + "/data/XROM.TXT"));
    // A ROM without FAT is reported and the others still listed.
    TempFolder temp;
    // 8192 zero bytes make a full page of 4096 words, so the size is right and the function table
    // is what is lacking.
    const std::string blank = temp.Write("blank.rom", std::string(8192, '\0')).string();
    // The good ROM stands between two bad ones. Its table must come out complete, while both
    // problems are reported and the status is a failure.
    const Output table = RunCommand(XromTableCommand, {blank, kDemo, kSource + "/nope.rom"});
    EXPECT_EQ(table.status, ExitFailure);
    EXPECT_EQ(table.out, FileText(kSource + "/data/XROM.TXT"));
    EXPECT_NE(table.err.find("blank.rom: no FAT"), std::string::npos);
    EXPECT_NE(table.err.find("nope.rom"), std::string::npos);

    for (const Command command : {FatCommand, RomHeaderCommand, XromTableCommand}) {
        EXPECT_EQ(RunCommand(command, {}).status, ExitUsage);
    }
    // A file that cannot be found is a failure, whereas naming no file at all is a usage error.
    EXPECT_EQ(RunCommand(FatCommand, {kSource + "/nope.rom"}).status, ExitFailure);
}

}  // namespace
