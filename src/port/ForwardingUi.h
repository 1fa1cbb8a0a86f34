#pragma once

#include "port/UiPort.h"

// A port that passes every call on to another one; ports that change one
// answer derive from it and override that call alone.
class ForwardingUi : public UiPort {
  public:
    explicit ForwardingUi(UiPort& ui) : ui_(ui) {}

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
    bool stopRequested() const override { return ui_.stopRequested(); }

  private:
    UiPort& ui_;
};
