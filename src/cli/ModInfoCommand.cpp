/*
 * Prints the header of a MOD file and then its pages, reading them one at a time without opening
 * an editor. ModInfoCommand opens the file, passes the header to PrintHeader and each page to
 * PrintPage; both send file text through Shown. One problem string steers the run: once it is set,
 * no further page is read, and it decides the exit status at the end. What was printed before a
 * problem stays on out.
 */
#include "cli/ModInfoCommand.h"

#include <algorithm>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ModCliFile.h"
#include "cli/TerminalText.h"
#include "mod/ModRecordIo.h"
#include "mod/ModValueLists.h"
#include "mod/ModViews.h"
#include "model/Cp1252.h"
#include "model/TextHelpers.h"

namespace {

const std::string Usage = UsageOf("mod-info");

// The MOD texts are in code page 1252, so they are converted to UTF-8 before being prepared for
// the terminal.
std::string Shown(const std::string& cp1252) {
    return TerminalText(Cp1252ToUtf8(cp1252));
}

void Line(std::ostream& out, const char* name, const std::string& value) {
    out << name << ": " << Shown(value) << '\n';
}

// A list field: its entry's text, or the bare number when beyond the list.
std::string ListText(ModValueList list, std::uint8_t value) {
    const int entry = EntryOfValue(list, value);
    return entry == NoEntry ? DecStr(value) : EntryText(list, entry);
}

void PrintHeader(std::ostream& out, const ModFile& header) {
    Line(out, "Format", header.Format);
    Line(out, "Title", header.Title);
    Line(out, "Version", header.Version);
    Line(out, "PartNumber", header.PartNumber);
    Line(out, "Author", header.Author);
    Line(out, "Copyright", header.Copyright);
    Line(out, "License", header.License);
    Line(out, "Comments", header.Comments);
    Line(out, "Category", ListText(CategoryEntries, header.Category));
    Line(out, "Hardware", ListText(HardwareEntries, header.Hardware));
    Line(out, "MemModules", ListText(MemModuleEntries, header.MemModules));
    Line(out, "XMemModules", ListText(XMemModuleEntries, header.XMemModules));
    Line(out, "Original", DecStr(header.Original));
    Line(out, "AutoUpdate", DecStr(header.AutoUpdate));
    Line(out, "NumPages", DecStr(header.NumPages));
    // The custom header is turned into text by its own helper; its interpretation follows on the
    // last line, after the page count.
    Line(out, "CustomHeader", CustomHeaderText(header.CustomHeader));
    Line(out, "PageCount", DecStr(PageCount(header)));
    Line(out, "Custom header interpretation", HeaderCustomText(header));
}

void PrintPage(std::ostream& out, int n, int pageCount, const ModPage& page) {
    const ModListRow row = MakeModListRow(n, page);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        // The tab goes before every cell but the first, so a line neither starts nor ends with a
        // separator.
        out << (c ? "\t" : "") << Shown(row.cells[c]);
    }
    out << '\n';
    const ModPageView view = MakeModPageView(page, UnpackImage(page.Image), n, pageCount);
    // The entries hold references to strings inside view, not copies, so view must outlive this
    // table.
    const struct {
        const char* label;
        const std::string& value;
    } labels[] = {
        {"XROM", view.xrom},
        {"Functions", view.functions},
        {"ID/Rev", view.revision},
        {"ROM name", view.romName},
        {"Checksum (from image)", view.checksum},
        {"Checksum (calculated)", view.calcChecksum},
        {"Custom header", view.customText},
    };
    for (const auto& l : labels) out << "  " << l.label << ": " << Shown(l.value) << '\n';
    out << "  " << Shown(view.caption) << '\n';
}

}  // namespace

int ModInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << Usage;
        return ExitUsage;
    }
    const std::string& name = args[0];
    std::unique_ptr<PosixModFile> file;
    ModFile header;
    std::string problem = OpenModForReading(name, file, header);
    if (problem.empty()) {
        PrintHeader(out, header);
        const int count = PageCount(header);
        std::uint64_t size = 0;
        problem = file->size(size);
        // The header's page count may exceed what the file holds, so the smaller number wins. The
        // comparison is done in 64 bits because it starts from the file size, and the result fits
        // an int as it cannot exceed count.
        const auto present = static_cast<int>(std::min<std::uint64_t>(RecordsInFile(size), count));
        // If the size query failed, problem is already set and the loop does not start.
        for (int n = 1; n <= present && problem.empty(); ++n) {
            ModPage page;
            problem = ReadModPage(*file, n, page);
            // A page is printed only when its read succeeded, so no half-read record is shown.
            if (problem.empty()) PrintPage(out, n, count, page);
        }
        if (problem.empty() && present < count) {
            // If the header lists 10 pages and the file holds 7, pages 1 to 7 are printed first
            // and the gap is then reported from these two numbers.
            problem = MissingPages(*file, count, static_cast<std::uint64_t>(present));
        }
    }
    if (problem.empty()) return ExitOk;
    err << "tarvel mod-info: " << TerminalText(name) << ": " << TerminalText(problem) << '\n';
    return ExitFailure;
}
