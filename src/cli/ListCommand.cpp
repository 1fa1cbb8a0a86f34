/*
 * Lists the device contents as tab-separated lines or as a JSON array, optionally sorted by a
 * column. The arguments are parsed by hand because --sort takes a column caption as its next
 * argument. Sorting and printing happen after the scan, and also apply to the rows of an
 * incomplete one.
 */
#include "cli/ListCommand.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"

namespace {

const std::string Usage = UsageOf("list");

// Compares without regard to case. The unsigned char parameters matter, since std::tolower is
// undefined for negative values other than EOF. Texts of different length are unequal, because
// both ends are given.
bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Returns the zero-based column whose caption matches in full; part of a caption finds nothing.
std::optional<int> ColumnOf(const std::string& caption) {
    for (int column = 0; column < ContentsRow::kColumns; ++column) {
        if (SameText(caption, ContentsRow::kCaptions[static_cast<std::size_t>(column)])) {
            return column;
        }
    }
    return std::nullopt;
}

// The rows as objects keyed by the column captions.
nlohmann::json RowsJson(const std::vector<ContentsRow>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const ContentsRow& row : rows) {
        nlohmann::json object = nlohmann::json::object();
        for (int column = 0; column < ContentsRow::kColumns; ++column) {
            // The default nlohmann object sorts its keys, so the output order is alphabetical and
            // not the column order.
            object[std::string(ContentsRow::kCaptions[static_cast<std::size_t>(column)])] =
                JsonText(row.Text(column));
        }
        list.push_back(object);
    }
    return list;
}

}  // namespace

int ListCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    std::optional<int> sortColumn;
    bool descending = false;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--desc") {
            descending = true;
        } else if (args[i] == "--json") {
            // A second --sort, or one without a following caption, fails this condition and ends
            // in the usage error.
            json = true;
        } else if (args[i] == "--sort" && i + 1 < args.size() && !sortColumn) {
            sortColumn = ColumnOf(args[++i]);
            if (!sortColumn) return UsageError(err, Usage);
        } else {
            return UsageError(err, Usage);
        }
    }
    // Checked after the loop so that --desc may come before --sort.
    if (descending && !sortColumn) return UsageError(err, Usage);

    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        ContentsList contents;
        const WorkResult listed = desk.listing.ListContents(ui, contents);
        if (sortColumn) contents.SortBy(*sortColumn, descending);
        // A scan cut short still lists the rows read before it.
        if (json) {
            PrintJson(out, RowsJson(contents.Rows()));
            // The rows are already printed at this point; the status still tells whether the scan
            // was complete.
            return ResultStatus(listed, ui, desk);
        }
        for (const ContentsRow& row : contents.Rows()) {
            for (int column = 0; column < ContentsRow::kColumns; ++column) {
                // The tab goes before each cell except the first, so a line has no trailing tab.
                out << (column ? "\t" : "") << TerminalText(Cp1252ToUtf8(row.Text(column)));
            }
            out << '\n';
        }
        return ResultStatus(listed, ui, desk);
    });
}
