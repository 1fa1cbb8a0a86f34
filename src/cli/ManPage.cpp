/*
 * Generates the roff sections of the manual page from the command tables and inserts them into a
 * template. Table texts go through Roff first, while the macros around them are added raw.
 * OptionCall supplies the same spelling of options as the help texts.
 */
#include "cli/ManPage.h"

#include <span>
#include <string_view>

#include "cli/CommandTable.h"
#include "cli/HelpText.h"

namespace {

constexpr std::string_view kMarker = "@GRAMMAR@";
constexpr std::string_view kVersion = "@VERSION@";

// Text as roff shows it: backslashes and minus signs escaped, no line taken
// for a request.
std::string Roff(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // A line starting with a dot or an apostrophe would be read as a request and vanish from
        // the page. The zero-width \& in front prevents that, so ".rom" becomes "\&.rom".
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        // The start of a line is tracked on the input, so each line of a multi-line text is
        // protected.
        lineStart = c == '\n';
    }
    return out;
}

void Options(std::string& page, std::span<const OptionSpec> options) {
    for (const OptionSpec& option : options) {
        // .TP takes the next output line as the tag, here the bold option, and indents the help
        // below it.
        page += ".TP\n.B " + Roff(OptionCall(option)) + "\n" + Roff(option.help) + ".\n";
    }
}

}  // namespace

std::string ManPageGrammar() {
    std::string page = ".SH OPTIONS\n";
    Options(page, ToolOptionSpecs());
    page +=
        ".SH DEVICE OPTIONS\nGiven before or after the name of a device command. Without "
        "them the Tarvel on USB is used.\n";
    Options(page, DeviceOptionSpecs());
    page += ".SH COMMANDS\n";
    for (const CommandSpec& command : CommandSpecs()) {
        page += ".SS \"" + Roff(command.name);
        if (!command.operands.empty()) page += " " + Roff(command.operands);
        page +=
            "\"\n" + Roff(command.summary) + (command.device ? " (device command)" : "") + ".\n";
        if (!command.details.empty()) page += ".br\n" + Roff(command.details);
        // Needs at least one entry in options, since subspan(1) of an empty span is undefined.
        Options(page, command.options.subspan(1));  // --help is the same everywhere
    }
    return page;
}

std::string FillManPage(const std::string& manTemplate) {
    std::string page = manTemplate;
    // Only the first occurrence of each marker is replaced, and a template without a marker keeps
    // its text as it is.
    const std::size_t at = page.find(kMarker);
    if (at != std::string::npos) page.replace(at, kMarker.size(), ManPageGrammar());
    const std::size_t version = page.find(kVersion);
    if (version != std::string::npos) page.replace(version, kVersion.size(), TARVEL_VERSION);
    return page;
}
