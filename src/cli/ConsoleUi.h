#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/ShownMessages.h"
#include "port/UiPort.h"
#include "work/WorkResult.h"

// The person's side of a workflow on a terminal, without interaction: report
// lines go to out, warnings and errors to err, questions are answered No and
// file dialogs cancelled. Texts are converted from Windows-1252 and made safe
// for the terminal. Ctrl+C asks the running work to stop (see Interrupt.h).
class ConsoleUi : public UiPort {
  public:
    ConsoleUi(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    bool ask(const Question& question) override;
    void notify(Severity severity, const std::string& text, const std::string& detail) override;
    std::optional<std::string> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialog&) override { return std::nullopt; }
    void statusText(const std::string&) override {}
    void progress(int, int) override {}
    void reportLine(const std::string& line) override;
    void processPendingEvents() override {}
    bool stopRequested() const override;

    // Whether an error box was shown since construction.
    bool hadError() const { return hadError_; }

    // The exit status for a workflow's result: 0 when done, the stop status
    // when stopped on request (err then says "tarvel COMMAND: STOPPED"), 1
    // otherwise. Unless a warning or error already said it, a failure's text
    // goes to err after "tarvel COMMAND: ", so it is never on standard output
    // only.
    int exitStatus(const WorkResult& result, std::string_view command);

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool hadError_ = false;
    ShownMessages shown_;  // the warnings and errors, Windows-1252
};
