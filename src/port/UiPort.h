#pragma once

#include <optional>
#include <string>

// What a core workflow may ask of the person at the screen. Texts are byte
// strings in the Windows-1252 code page, exactly as the system's messages and
// files hold them; the GUI converts them for display. Each window implements
// this port over its own widgets, the command line over the terminal, tests
// with a scripted one. A workflow reports only to the port it was called with.
class UiPort {
  public:
    struct FileDialog {
        std::string title;
        std::string filter;      // "Description|*.ext|Other|*.x;*.y"
        std::string defaultExt;  // without the dot
        std::string initialDir;
        std::string fileName;  // proposed name
    };

    // The button a question starts on, so that Enter answers it. A question
    // whose Yes destroys data starts on No.
    enum class Default { Yes, No };
    struct Question {
        std::string text;
        std::string detail;  // context under the text (file, page, address); may be empty
        Default defaultAnswer = Default::Yes;
    };
    enum class Severity { Warning, Error };

    virtual ~UiPort() = default;

    // Modal confirmation with Yes and No buttons; true for Yes.
    virtual bool ask(const Question& question) = 0;
    // Modal warning or error box with one OK button.
    virtual void notify(Severity severity, const std::string& text, const std::string& detail) = 0;
    // File dialogs; empty when the person cancelled.
    virtual std::optional<std::string> openFile(const FileDialog& dialog) = 0;
    virtual std::optional<std::string> saveFile(const FileDialog& dialog) = 0;
    // The window's status panel.
    virtual void statusText(const std::string& text) = 0;
    // The progress bar: position out of maximum.
    virtual void progress(int position, int maximum) = 0;
    // One line appended to the report text area.
    virtual void reportLine(const std::string& line) = 0;
    // Empties the report text area (a workflow that replaces its contents).
    virtual void clearReport() {}
    // Lets the windows repaint and buttons deliver their clicks during long work.
    virtual void processPendingEvents() = 0;
    // True once the person asked the running work to stop (STOP, Esc). Loops
    // read it where they process pending events; the window clears it when
    // the next work starts.
    virtual bool stopRequested() const { return false; }

    bool confirm(const std::string& text, const std::string& detail = {}) {
        return ask({text, detail, Default::Yes});
    }
    bool confirmDestructive(const std::string& text, const std::string& detail = {}) {
        return ask({text, detail, Default::No});
    }
    void warning(const std::string& text, const std::string& detail = {}) {
        notify(Severity::Warning, text, detail);
    }
    void error(const std::string& text, const std::string& detail = {}) {
        notify(Severity::Error, text, detail);
    }
};
