/*
 * Appends ROM images to a MOD file in two stages: every image is loaded and checked first, then
 * the editor opens the MOD file and adds one page per image. The console UI collects errors raised
 * by the editor, so its error flag is checked besides the return values.
 */
#include "cli/ModAddCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "cli/TerminalText.h"
#include "mod/ModEditor.h"
#include "mod/ModPageOperations.h"
#include "model/Cp1252.h"
#include "model/RomFile.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("mod-add");

// Returns the problem as text; an empty string means that image holds a full ROM.
std::string LoadRom(const std::string& name, RomImage& image) {
    const FileResult read = ReadRomFile(name, image);
    if (!read.ok()) return read.message;
    // A short file can be read without an error, so the byte count needs its own check.
    if (read.count < RomFileBytes) {
        return name + ": the file holds " + std::to_string(read.count) +
               " bytes, a ROM image has " + std::to_string(RomFileBytes);
    }
    return {};
}

}  // namespace

int ModAddCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << Usage;
        return ExitUsage;
    }
    // Every image is read before the MOD file changes.
    std::vector<RomImage> images(args.size() - 1);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string problem = LoadRom(args[i], images[i - 1]);
        if (!problem.empty()) {
            err << "tarvel mod-add: " << TerminalText(problem) << '\n';
            return ExitFailure;
        }
    }
    ConsoleUi ui(out, err);
    ModEditor editor(ui);
    if (editor.OpenMODFile(args[0]) != 1 || ui.hadError()) return ExitFailure;
    ModPageOperations operations(editor, ui);
    for (const RomImage& image : images) {
        // Each image starts from a new page, so no field of the page before carries over.
        editor.Page = NewModPage();
        if (!operations.RomToMod(image, false)) return ExitFailure;
        // The page just added is the last row of the list.
        const ModListRow& row = editor.List.Rows().back();
        out << row.cells[0] << '\t' << TerminalText(Cp1252ToUtf8(row.cells[1])) << '\n';
    }
    return ui.hadError() ? ExitFailure : ExitOk;
}
