/*
 * Turns questions, messages, dialogs and progress into entries of one shared list, which the query
 * methods scan afterwards, so the order across kinds is kept. Open and save dialogs draw names
 * from the same queue, so a test must queue them in the order the dialogs will appear.
 */
#include "ScriptedUi.h"

bool ScriptedUi::ask(const Question& question) {
    events.push_back(
        {Event::Confirm, question.text, 0, 0, question.detail, question.defaultAnswer});
    // Runs before the queue is looked at, so the hook can still add the answer to this very
    // question.
    if (onAsk) onAsk(question);
    if (answers.empty()) return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedUi::notify(Severity severity, const std::string& text, const std::string& detail) {
    // Every severity other than Error is recorded as a Warning.
    events.push_back(
        {severity == Severity::Error ? Event::Error : Event::Warning, text, 0, 0, detail});
}

void ScriptedUi::processPendingEvents() {
    ++pendingEventCalls;
    if (onPendingEvents) onPendingEvents();
}

std::optional<std::string> ScriptedUi::openFile(const FileDialog& dialog) {
    dialogs.push_back(dialog);
    events.push_back({Event::OpenFile, dialog.title});
    // An empty queue gives no name; a queued nullopt does the same but is used up.
    if (fileNames.empty()) return std::nullopt;
    auto name = fileNames.front();
    fileNames.pop_front();
    return name;
}

std::optional<std::string> ScriptedUi::saveFile(const FileDialog& dialog) {
    dialogs.push_back(dialog);
    events.push_back({Event::SaveFile, dialog.title});
    if (fileNames.empty()) return std::nullopt;
    auto name = fileNames.front();
    fileNames.pop_front();
    return name;
}

void ScriptedUi::statusText(const std::string& text) {
    events.push_back({Event::Status, text});
}

void ScriptedUi::progress(int position, int maximum) {
    events.push_back({Event::Progress, {}, position, maximum});
}

void ScriptedUi::reportLine(const std::string& line) {
    events.push_back({Event::Report, line});
}

std::vector<std::string> ScriptedUi::texts(Event::Kind kind) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.kind == kind) out.push_back(e.text);
    }
    return out;
}

int ScriptedUi::progressSteps() const {
    int steps = 0;
    for (const auto& e : events) {
        // Position 0 does not count: positions 0, 5, 10, 0 make two steps.
        if (e.kind == Event::Progress && e.position > 0) ++steps;
    }
    return steps;
}

// The pointer leads into events, so recording another event may invalidate it.
const ScriptedUi::Event* ScriptedUi::last(Event::Kind kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind == kind) return &*it;
    }
    return nullptr;
}
