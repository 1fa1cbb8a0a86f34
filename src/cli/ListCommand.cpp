#include "cli/ListCommand.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceRun.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "handler/Workbench.h"
#include "model/Cp1252.h"

namespace {

constexpr std::string_view Usage =
    "Usage: tarvel [DEVICE OPTIONS] list [--sort COLUMN [--desc]]\n"
    "COLUMN is a column caption: XROM, \"ROM Name\", RomRev, #Fncs or \"Rom #\" (any case).\n";

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::optional<int> ColumnOf(const std::string& caption) {
    for (int column = 0; column < ContentsRow::kColumns; ++column) {
        if (SameText(caption, ContentsRow::kCaptions[static_cast<std::size_t>(column)])) {
            return column;
        }
    }
    return std::nullopt;
}

}  // namespace

int ListCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    std::optional<int> sortColumn;
    bool descending = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << Usage;
            return ExitOk;
        }
        if (args[i] == "--desc") {
            descending = true;
        } else if (args[i] == "--sort" && i + 1 < args.size() && !sortColumn) {
            sortColumn = ColumnOf(args[++i]);
            if (!sortColumn) return UsageError(err, Usage);
        } else {
            return UsageError(err, Usage);
        }
    }
    if (descending && !sortColumn) return UsageError(err, Usage);

    return RunOnDevice(options, false, out, err, [&](Workbench& bench, TerminalUi& ui) {
        ContentsList contents;
        const WorkResult listed = bench.listing.ListContents(ui, contents);
        if (sortColumn) contents.SortBy(*sortColumn, descending);
        // A scan cut short still lists the rows read before it.
        for (const ContentsRow& row : contents.Rows()) {
            for (int column = 0; column < ContentsRow::kColumns; ++column) {
                out << (column ? "\t" : "") << TerminalText(Cp1252ToUtf8(row.Text(column)));
            }
            out << '\n';
        }
        return ResultStatus(listed, ui, bench);
    });
}
