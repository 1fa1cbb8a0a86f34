#pragma once

#include <ostream>

#include "port/UiPort.h"

// The person's side of a workflow on a terminal, without interaction: report
// lines go to out, warnings and errors to err, questions are answered No and
// file dialogs cancelled. Texts are converted from Windows-1252 and made safe
// for the terminal.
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

    // Whether an error box was shown since construction.
    bool hadError() const { return hadError_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool hadError_ = false;
};
