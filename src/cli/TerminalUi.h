#pragma once

#include <chrono>
#include <istream>
#include <ostream>
#include <string>

#include "cli/ShownMessages.h"
#include "port/UiPort.h"

// The person's side of a device workflow on a terminal. Report lines go to
// out; warnings, errors and questions to err, each naming what it is about
// (the device or a file: `subject`). A question is asked on the terminal when
// stdin is one; without a terminal it is refused, unless --yes answered every
// question beforehand. The progress bar (percent and elapsed time) is drawn
// on err only when err is a terminal. File dialogs are cancelled: commands
// name their files. Texts are converted from Windows-1252 and made safe for
// the terminal. Ctrl+C asks the running work to stop (see Interrupt.h).
class TerminalUi : public UiPort {
  public:
    struct Terminal {
        bool yes = false;            // --yes: every question answered Yes
        std::istream* in = nullptr;  // answers, when stdin is a terminal
        bool progressBar = false;    // err is a terminal
        bool quiet = false;          // -q: no report lines
    };

    TerminalUi(std::ostream& out, std::ostream& err, Terminal terminal);
    ~TerminalUi() override;

    bool ask(const Question& question) override;
    void notify(Severity severity, const std::string& text, const std::string& detail) override;
    std::optional<std::string> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialog&) override { return std::nullopt; }
    void statusText(const std::string& text) override { status_ = text; }
    void progress(int position, int maximum) override;
    void reportLine(const std::string& line) override;
    void processPendingEvents() override {}
    bool stopRequested() const override;

    // What the messages are about, UTF-8 ("Tarvel A S/N TV000001").
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& subject() const { return subject_; }
    // The status panel's last text (Windows-1252).
    const std::string& status() const { return status_; }
    // Whether a message starting with text (any case) was shown.
    bool shown(const std::string& text) const;
    bool anyShown() const { return shown_.any(); }
    // A message of the tool's own about the subject, on err.
    void message(const std::string& utf8Text);

  private:
    void clearProgress();

    std::ostream& out_;
    std::ostream& err_;
    Terminal terminal_;
    std::string subject_ = "Tarvel";
    std::string status_;
    ShownMessages shown_;  // Windows-1252
    bool barShown_ = false;
    std::chrono::steady_clock::time_point started_;
};
