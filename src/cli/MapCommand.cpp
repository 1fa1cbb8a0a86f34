/*
 * Draws the device's FLASH and SRAM as a grid of symbols, one per page, or exports the same map as
 * JSON. A contents listing is read from the device first, and DeviceMap combines it with the FLASH
 * type. Both output forms then work from that map alone. The text form adds a legend and a summary
 * line.
 */
#include "cli/MapCommand.h"

#include <iomanip>

#include "cli/CliCommand.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalUi.h"
#include "handler/DeviceDesk.h"
#include "handler/DeviceMap.h"
#include "model/Cp1252.h"

namespace {

const std::string Usage = UsageOf("map");

constexpr int kWideLine = 32;
constexpr int kNarrowLine = 16;
// Divides both line lengths, so the groups line up from line to line: a wide line has four, a
// narrow one two.
constexpr int kGroup = 8;
// Width of the page number before each line.
constexpr int kNumberWidth = 3;

// The cells of one memory. The register area stands where page 255 would:
// on the last line in FLASH, on a line of its own after SRAM's 64 pages.
void PrintMemory(std::ostream& out, const DeviceMap& map, MemoryType memory, int perLine) {
    out << MemoryTypeName(memory);
    // No page number follows -2, so the first cell starts a new line whatever its page is.
    int previous = -2;
    for (const MapCell& cell : map.Cells()) {
        if (cell.location.memory != memory) continue;
        const int page = cell.location.number;
        // A line starts at a multiple of perLine or after a gap. In SRAM, page 255 after 63 is a
        // gap and gets its own line. In FLASH it follows 254, so it ends the line that began at
        // 224, or at 240 when narrow.
        if (page % perLine == 0 || page != previous + 1) {
            out << '\n' << std::setw(kNumberWidth) << page << ' ';
        } else if (page % kGroup == 0) {
            // Reached only inside a line: with 32 pages per line, the blank comes before the 9th,
            // 17th and 25th cell.
            out << ' ';
        }
        out << MapKindOf(cell.kind).symbol;
        previous = page;
    }
    out << '\n';
}

nlohmann::json CellJson(const MapCell& cell) {
    nlohmann::json object = {
        {"memory", cell.location.memory == MemoryType::Flash ? "flash" : "sram"},
        {"page", cell.location.number},
        {"kind", MapKindOf(cell.kind).key},
        {"label", cell.label}};
    // The ROM keys exist only for cells that hold a ROM, and "sector" only where the cell has one,
    // so readers must test for these keys.
    if (cell.HoldsRom()) {
        object["xrom"] = JsonText(cell.xrom);
        object["name"] = JsonText(cell.name);
        object["revision"] = JsonText(cell.revision);
        object["functions"] = JsonText(cell.functions);
    }
    if (cell.sector) object["sector"] = *cell.sector;
    return object;
}

nlohmann::json MapJson(const DeviceMap& map) {
    nlohmann::json cells = nlohmann::json::array();
    for (const MapCell& cell : map.Cells()) cells.push_back(CellJson(cell));
    nlohmann::json sectors = nlohmann::json::array();
    for (const MapSector& sector : map.Sectors()) {
        sectors.push_back({{"number", sector.number},
                           {"first_page", sector.firstPage},
                           {"last_page", sector.lastPage},
                           {"empty", sector.empty}});
    }
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string.
    return {{"cells", cells}, {"sectors", sectors}, {"summary", JsonText(map.Summary())}};
}

}  // namespace

int MapCommand(const DeviceOptions& options, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
    bool json = false;
    int perLine = kWideLine;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg == "--narrow") {
            // Affects the text form only; with --json it is accepted and changes nothing.
            perLine = kNarrowLine;
        } else {
            return UsageError(err, Usage);
        }
    }
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi& ui) {
        ContentsList contents;
        const WorkResult listed = desk.listing.ListContents(ui, contents);
        // Pages after a listing cut short would pass for free.
        if (!listed.done()) return ResultStatus(listed, ui, desk);
        // The map needs the FLASH type as well as the rows, so it is built while the desk is
        // connected.
        const DeviceMap map(contents, desk.link.connection.FlashType);
        if (json) {
            PrintJson(out, MapJson(map));
            return ExitOk;
        }
        PrintMemory(out, map, MemoryType::Flash, perLine);
        PrintMemory(out, map, MemoryType::Sram, perLine);
        for (const MapKindInfo& kind : MapKinds()) {
            out << ' ' << kind.symbol << "  " << kind.legend << '\n';
        }
        out << Cp1252ToUtf8(map.Summary()) << '\n';
        return ExitOk;
    });
}
