#pragma once

#include "port/UiPort.h"

// A UiPort that shows nothing, answers every confirmation with Yes and every
// file dialog with a cancel: for benchmarks and unattended runs.
class SilentUi final : public UiPort {
  public:
    bool ask(const Question&) override { return true; }
    void notify(Severity, const std::string&, const std::string&) override {}
    std::optional<std::string> openFile(const FileDialog&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialog&) override { return std::nullopt; }
    void statusText(const std::string&) override {}
    void progress(int, int) override {}
    void reportLine(const std::string&) override {}
    void processPendingEvents() override {}
};
