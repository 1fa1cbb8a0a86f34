/*
 * Runs a table of file writers, one lambda per row, against a target that is write-protected.
 * Before each row the loop builds a new WriterRig, makes sure the target exists with known content
 * and, apart from the MOD file, takes its write permission away. The lambda then drives the writer
 * and returns whether the failure reached the caller, the UI or the error stream, as that writer
 * reports it. Afterwards the loop compares the target with its earlier content and searches the
 * folder for leftover temporary files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "ModTestFiles.h"
#include "ScriptedUi.h"
#include "SimulatedDesk.h"
#include "TempFolder.h"
#include "XsvfFixtures.h"
#include "cli/ModExtractCommand.h"
#include "cli/ModNewCommand.h"
#include "handler/RomHandler.h"
#include "mod/DeviceBackup.h"
#include "mod/ModEditor.h"
#include "mod/ModPageExtraction.h"
#include "mod/ModPageOperations.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "model/SrSet.h"
#include "prefs/IniFile.h"
#include "sim/SimImageFile.h"

// Every writer of a whole file, aimed at a file that cannot be replaced: each
// must say so and leave the old file as it was.

namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "the old content, which must survive";

// What each case gets: a folder of its own, a UI port, and a MOD file with two
// pages named PA and PB.
struct WriterRig : SimulatedDesk {
    // Runs once the members below are built, so folder is ready and modFile can be filled although
    // it is declared after editor.
    WriterRig() { modFile = folder.Write("pages.mod", ModBytes(NumberedPages(2))).string(); }

    // Opens the MOD file with its first page selected.
    void openMod() {
        // A failed ASSERT returns from this helper alone; the lambda that called it carries on.
        ASSERT_EQ(editor.OpenMODFile(modFile), 1);
        editor.List.SelectOnly(*editor.List.RowOfPage(1));
    }
    // A desk connected to a fresh simulator.
    DeviceDesk& connected() {
        ConnectionManager::Identification found;
        // EXPECT, because ASSERT needs a function that returns void and this one must hand back
        // the desk.
        EXPECT_TRUE(desk.Connect(ui, found).done());
        return desk;
    }

    TempFolder folder;
    ScriptedUi ui;
    // Members are built in declaration order, so ui must stay above editor, whose constructor
    // takes it.
    ModEditor editor{ui};
    std::string modFile;
    std::ostringstream out, err;
};

struct Writer {
    const char* name;
    const char* target;  // the file it replaces, in the rig's folder
    // Runs the writer onto target; true when it reported a failure.
    std::function<bool(WriterRig&, const std::string& target)> write;
};

// True once the UI has had an error or a warning. The rig is new for each writer, so a message
// from an earlier row cannot count.
bool Told(const WriterRig& r) {
    return !r.ui.errors().empty() || !r.ui.warnings().empty();
}

TEST(WriterFailures, AWriteThatFailsLeavesTheOldFileWhole) {
    const Writer writers[] = {
        {"ROM file", "out.rom",
         [](WriterRig&, const std::string& t) { return !WriteRomFile(t, RomImage{}).ok(); }},
        {"settings register file", "out.sr",
         [](WriterRig&, const std::string& t) {
             const SrSet set;
             return !WriteSrFile(t, set.SrValues, set.SrComments).ok();
         }},
        {"ROM handler save", "out.rom",
         [](WriterRig& r, const std::string& t) {
             // Both signs are needed: a result below 1 and a message to the user.
             RomHandler handler(r.ui);
             return handler.SaveHandlerFile(t) < 1 && Told(r);
         }},
        {"preferences", "tarvel.ini",
         [](WriterRig&, const std::string& t) {
             IniFile ini(t);
             ini.WriteString("Section", "Key", "value");
             const IniSaveResult saved = ini.Save();
             return !saved.ok && !saved.message.empty();
         }},
        {"simulator image", "sim.img",
         [](WriterRig&, const std::string& t) {
             const std::vector<std::uint16_t> sram(16, 0x3FF);
             const std::vector<std::uint16_t> flash(16, 0xFFFF);
             SimImage image;
             image.sram = sram;
             image.flashCells = flash;
             std::string error;
             return !saveSimImage(t, encodeSimImage(image), SystemFileWriteCalls(), error) &&
                    !error.empty();
         }},
        {"XSVF log", "JTAGSimFile.txt",
         [](WriterRig& r, const std::string&) {
             // No log path is passed. The log goes beside the XSVF file, so fw.xsvf has to be in
             // the rig's folder for the log to meet the protected target.
             EXPECT_EQ(r.desk.jtag.player.OpenXsvf(
                           r.folder.Write("fw.xsvf", xsvffixture::IdCheck()).string(), r.ui),
                       1);
             XsvfRunOptions options;
             // A simulated run writes the log too, so this case does without connected().
             options.simulate = options.writeLog = true;
             r.desk.jtag.Program(r.ui, options, false);
             return Told(r);
         }},
        {"device backup", "backup.mod",
         [](WriterRig& r, const std::string& t) {
             DeviceDesk& desk = r.connected();
             DeviceBackup backup(r.editor, desk.link, desk.busy, r.ui);
             BackupOptions options;
             options.flashRoms = options.flashSrs = options.sramSrs = false;
             return !backup.BackupDevice(t, options).done() && Told(r);
         }},
        {"copy of a MOD file before its first change", "pages.bak",
         [](WriterRig& r, const std::string&) {
             // Here pages.bak is the protected file and pages.mod stays writable, so unchanged
             // bytes in pages.mod show that the edit was held back and not merely blocked by
             // permissions.
             r.openMod();
             const std::string before = r.folder.Read("pages.mod");
             r.editor.HeaderView.title = "Changed";
             // No copy, no change.
             return !r.editor.SaveModEdits() && r.folder.Read("pages.mod") == before && Told(r);
         }},
        {"MOD page deletion", "pages.mod",
         [](WriterRig& r, const std::string& t) {
             r.openMod();
             ::chmod(t.c_str(), 0444);
             // Acts on the selection openMod made, the first page.
             ModPageOperations(r.editor, r.ui).DeleteModPages();
             return Told(r);
         }},
        {"MOD page extraction", "PA.rom",
         [](WriterRig& r, const std::string&) {
             // The path is not passed: the target PA.rom bears the name of page PA, which openMod
             // selects.
             r.openMod();
             RomImage current{};
             ModPageExtraction(r.editor, r.ui).ExtractToRomFile(current);
             return Told(r);
         }},
        {"mod-new command", "new.mod",
         [](WriterRig& r, const std::string& t) {
             return ModNewCommand({"--yes", t}, r.out, r.err) == 1 && !r.err.str().empty();
         }},
        {"mod-extract command", "page.rom",
         [](WriterRig& r, const std::string& t) {
             return ModExtractCommand({"--yes", r.modFile, "1", t}, r.out, r.err) == 1 &&
                    !r.err.str().empty();
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        WriterRig r;
        // The rig has already written pages.mod, so that target keeps its MOD bytes as the
        // reference; a target that does not exist yet, such as out.rom, is created with kOld.
        const fs::path target = r.folder.File(w.target);
        const bool existed = fs::exists(target);
        const std::string before = existed ? r.folder.Read(w.target) : kOld;
        if (!existed) r.folder.Write(w.target, kOld);
        // The MOD file is made read-only by its case, once it is open.
        if (target.string() != r.modFile) ::chmod(target.c_str(), 0444);

        // EXPECT lets the content and leftover checks run even when the writer reported nothing.
        EXPECT_TRUE(w.write(r, target.string())) << "the failure was not reported";
        EXPECT_EQ(r.folder.Read(w.target), before);
        // File("") is the folder itself. rfind with position 0 matches at the start of the name
        // alone: ".tarvel-1" gives 0 and fails, "out.rom" gives npos and passes.
        for (const auto& entry : fs::directory_iterator(r.folder.File(""))) {
            EXPECT_NE(entry.path().filename().string().rfind(".tarvel-", 0), 0u)
                << "temporary file left: " << entry.path();
        }
    }
}

}  // namespace
