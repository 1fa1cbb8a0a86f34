/*
 * Prints a workflow's messages and turns its result into an exit status. notify records each text
 * it prints, and exitStatus looks in that record so that a failure already reported is not printed
 * twice.
 */
#include "cli/ConsoleUi.h"

#include "cli/CliCommand.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "model/Cp1252.h"

namespace {

std::string Shown(const std::string& text) {
    // Conversion comes first, so that TerminalText works on UTF-8 and not on Windows-1252 bytes.
    return TerminalText(Cp1252ToUtf8(text));
}

}  // namespace

bool ConsoleUi::ask(const Question& question) {
    err_ << Shown(question.text) << " - answered No\n";
    return false;
}

void ConsoleUi::notify(Severity severity, const std::string& text, const std::string& detail) {
    if (severity == Severity::Error) hadError_ = true;
    // The unconverted text is recorded, because exitStatus compares it with the equally
    // unconverted text of the result.
    shown_.add(text);
    err_ << (severity == Severity::Error ? "Error: " : "Warning: ") << Shown(text);
    if (!detail.empty()) err_ << " (" << Shown(detail) << ')';
    err_ << '\n';
}

void ConsoleUi::reportLine(const std::string& line) {
    out_ << Shown(line) << '\n';
}

bool ConsoleUi::stopRequested() const {
    return InterruptRequested();
}

int ConsoleUi::exitStatus(const WorkResult& result, std::string_view command) {
    if (result.done()) return ExitOk;
    if (result.outcome == WorkResult::Outcome::Stopped) {
        err_ << "tarvel " << command << ": STOPPED\n";
        return StoppedExitStatus();
    }
    if (!result.text.empty() && !shown_.has(result.text)) {
        err_ << "tarvel " << command << ": " << Shown(result.text) << '\n';
    }
    return ExitFailure;
}
