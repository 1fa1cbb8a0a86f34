#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "port/UiPort.h"

// A UiPort for tests: answers come from queues the test fills, and everything
// shown is recorded in order. A confirmation with no scripted answer is
// answered with `defaultAnswer` and still recorded.
class ScriptedUi : public UiPort {
  public:
    struct Event {
        enum Kind {
            Confirm,
            Warning,
            Error,
            OpenFile,
            SaveFile,
            Status,
            Progress,
            Report,
            ClearReport
        };
        Kind kind;
        std::string text;
        int position = 0;
        int maximum = 0;
        std::string detail = {};               // Confirm, Warning, Error
        Default defaultAnswer = Default::Yes;  // Confirm
    };

    bool ask(const Question& question) override;
    void notify(Severity severity, const std::string& text, const std::string& detail) override;
    std::optional<std::string> openFile(const FileDialog& dialog) override;
    std::optional<std::string> saveFile(const FileDialog& dialog) override;
    void statusText(const std::string& text) override;
    void progress(int position, int maximum) override;
    void reportLine(const std::string& line) override;
    void clearReport() override { events.push_back({Event::ClearReport, {}}); }
    void processPendingEvents() override;
    bool stopRequested() const override { return stop; }

    // Texts of the events of one kind, in order.
    std::vector<std::string> texts(Event::Kind kind) const;
    std::vector<std::string> errors() const { return texts(Event::Error); }
    std::vector<std::string> warnings() const { return texts(Event::Warning); }
    std::vector<std::string> confirmations() const { return texts(Event::Confirm); }
    std::vector<std::string> statuses() const { return texts(Event::Status); }
    std::vector<std::string> report() const { return texts(Event::Report); }
    int progressSteps() const;
    // The last event of a kind; fails the test's expectations when absent.
    const Event* last(Event::Kind kind) const;

    std::deque<bool> answers;  // for confirm()
    bool defaultAnswer = true;
    std::deque<std::optional<std::string>> fileNames;  // for openFile()/saveFile()
    std::vector<FileDialog> dialogs;                   // every dialog requested
    std::vector<Event> events;
    int pendingEventCalls = 0;
    // Set by the test or by onPendingEvents to ask the running work to stop.
    bool stop = false;
    // Runs inside every processPendingEvents call, after it was counted: a
    // test's stand-in for clicks that arrive while work runs.
    std::function<void()> onPendingEvents;
    // Runs inside every question after it was recorded and before it is
    // answered: what a test sees while the box would be on the screen.
    std::function<void(const Question&)> onAsk;
};
