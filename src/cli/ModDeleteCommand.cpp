/*
 * Deletes pages from a MOD file by driving the editor as a user would: open the file, select the
 * rows, delete the selection. The positions are parsed before the file is opened.
 */
#include "cli/ModDeleteCommand.h"

#include "cli/CliCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/HelpText.h"
#include "cli/ModCliFile.h"
#include "cli/TerminalText.h"
#include "mod/ModEditor.h"
#include "mod/ModPageOperations.h"

namespace {

const std::string Usage = UsageOf("mod-delete");

// The command line is the request: the deletion's question is answered Yes.
class ConfirmedConsoleUi : public ConsoleUi {
  public:
    using ConsoleUi::ConsoleUi;
    // Answers yes to any question asked through this UI, whatever it is about.
    bool ask(const Question&) override { return true; }
};

}  // namespace

int ModDeleteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<int> positions;
    for (std::size_t i = 1; i < args.size(); ++i) {
        int position = 0;
        if (!ParsePagePosition(args[i], position)) {
            err << Usage;
            return ExitUsage;
        }
        positions.push_back(position);
    }
    // This also catches an empty command line, so args[0] exists below.
    if (positions.empty()) {
        err << Usage;
        return ExitUsage;
    }
    ConfirmedConsoleUi ui(out, err);
    ModEditor editor(ui);
    if (editor.OpenMODFile(args[0]) != 1 || ui.hadError()) return ExitFailure;
    // Rows are only selected here, so an unknown position can still end the command with every
    // page in place. Since nothing is removed between lookups, "2 3" means pages 2 and 3 as listed
    // now, and a repeated position selects the same row again.
    for (int position : positions) {
        const std::optional<std::size_t> row = editor.List.RowOfPage(position);
        if (!row) {
            err << "tarvel mod-delete: " << TerminalText(args[0]) << ": no page " << position
                << '\n';
            return ExitFailure;
        }
        editor.List.SetSelected(*row, true);
    }
    ModPageOperations(editor, ui).DeleteModPages();
    return ui.hadError() ? ExitFailure : ExitOk;
}
