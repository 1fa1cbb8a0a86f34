#pragma once

#include "port/UiPort.h"

// Forwards everything to another port except the stop request, which it never
// reports: a loop given this port runs its piece of work to the end (a whole
// page written or read), and its caller reads the real port's request between
// pieces. Events are still processed, so the windows repaint and a Stop click
// is recorded for the caller to see.
class PageStepUi final : public UiPort {
  public:
    explicit PageStepUi(UiPort& ui) : ui_(ui) {}

    bool ask(const Question& question) override { return ui_.ask(question); }
    void notify(Severity severity, const std::string& text, const std::string& detail) override {
        ui_.notify(severity, text, detail);
    }
    std::optional<std::string> openFile(const FileDialog& dialog) override {
        return ui_.openFile(dialog);
    }
    std::optional<std::string> saveFile(const FileDialog& dialog) override {
        return ui_.saveFile(dialog);
    }
    void statusText(const std::string& text) override { ui_.statusText(text); }
    void progress(int position, int maximum) override { ui_.progress(position, maximum); }
    void reportLine(const std::string& line) override { ui_.reportLine(line); }
    void clearReport() override { ui_.clearReport(); }
    void processPendingEvents() override { ui_.processPendingEvents(); }
    bool stopRequested() const override { return false; }

  private:
    UiPort& ui_;
};
