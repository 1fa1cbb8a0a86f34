/*
 * Prints facts about the connected device as text lines or as one JSON object. Both forms take the
 * description, serial number and firmware from the connection, and the FLASH type and SRAM size
 * from the status bar texts. Device texts are Windows-1252 and are converted to UTF-8 on either
 * path.
 */
#include "cli/InfoCommand.h"

#include <string_view>

#include "cli/CliCommand.h"
#include "cli/DeviceArguments.h"
#include "cli/DeviceRun.h"
#include "cli/HelpText.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "device/ConnectionStatus.h"
#include "handler/DeviceDesk.h"
#include "model/Cp1252.h"

namespace {

const std::string Usage = UsageOf("info");

void PrintFact(std::ostream& out, std::string_view name, std::string value) {
    // The status bar centres its texts; a trailing blank means nothing here.
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // The conversion comes before TerminalText, which therefore works on UTF-8 and not on raw
    // device bytes.
    out << name << ": " << TerminalText(Cp1252ToUtf8(value)) << '\n';
}

}  // namespace

int InfoCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    const CommandLine line = SplitCommandLine(args, false);
    if (!line.operands.empty() || !line.unknownOptions.empty()) return UsageError(err, Usage);
    return RunOnDevice(options, false, out, err, [&](DeviceDesk& desk, TerminalUi&) {
        const DeviceConnection& connection = desk.link.connection;
        // Entries 3 and 4 of these texts are used below as FLASH type and SRAM size, so reordering
        // the status bar panels would change this output.
        const auto panels = ConnectionStatusTexts(connection);
        if (line.json) {
            nlohmann::json facts = {{"description", JsonText(connection.Description)},
                                    {"serial_number", JsonText(connection.SerialNumber)},
                                    {"flash_type", JsonText(panels[3])},
                                    {"sram_size", JsonText(panels[4])}};
            // An empty firmware text leaves the key out altogether; a reader of the JSON must not
            // expect it to be present. The text form drops its line in the same way.
            if (!connection.FirmwareId.empty()) {
                facts["firmware_version"] = JsonText(connection.FirmwareId);
            }
            PrintJson(out, facts);
            return ExitOk;
        }
        PrintFact(out, "Description", connection.Description);
        PrintFact(out, "Serial number", connection.SerialNumber);
        if (!connection.FirmwareId.empty())
            PrintFact(out, "Firmware version", connection.FirmwareId);
        PrintFact(out, "FLASH type", panels[3]);
        PrintFact(out, "SRAM size", panels[4]);
        return ExitOk;
    });
}
