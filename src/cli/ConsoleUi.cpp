#include "cli/ConsoleUi.h"

#include "cli/TerminalText.h"
#include "model/Cp1252.h"

namespace {

std::string Shown(const std::string& text) {
    return TerminalText(Cp1252ToUtf8(text));
}

}  // namespace

bool ConsoleUi::confirm(const std::string& text) {
    err_ << Shown(text) << " - answered No\n";
    return false;
}

void ConsoleUi::warning(const std::string& text) {
    err_ << "Warning: " << Shown(text) << '\n';
}

void ConsoleUi::error(const std::string& text) {
    hadError_ = true;
    err_ << "Error: " << Shown(text) << '\n';
}

void ConsoleUi::reportLine(const std::string& line) {
    out_ << Shown(line) << '\n';
}
