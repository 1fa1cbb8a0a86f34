#pragma once

#include <optional>
#include <string>

// What a core workflow may ask of the person at the screen. Texts are byte
// strings in the Windows-1252 code page, exactly as the system's messages and
// files hold them; the GUI converts them for display. The Qt windows implement
// this port, tests use a scripted one.
class UiPort {
public:
    struct FileDialog {
        std::string title;
        std::string filter;       // "Description|*.ext|Other|*.x;*.y"
        std::string defaultExt;   // without the dot
        std::string initialDir;
        std::string fileName;     // proposed name
    };

    virtual ~UiPort() = default;

    // Modal confirmation with Yes and No buttons; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // Modal warning box with one OK button.
    virtual void warning(const std::string& text) = 0;
    // Modal error box with one OK button.
    virtual void error(const std::string& text) = 0;
    // File dialogs; empty when the person cancelled.
    virtual std::optional<std::string> openFile(const FileDialog& dialog) = 0;
    virtual std::optional<std::string> saveFile(const FileDialog& dialog) = 0;
    // The main window's status panel.
    virtual void statusText(const std::string& text) = 0;
    // The progress bar: position out of maximum.
    virtual void progress(int position, int maximum) = 0;
    // One line appended to the report text area.
    virtual void reportLine(const std::string& line) = 0;
    // Empties the report text area (a workflow that replaces its contents).
    virtual void clearReport() {}
    // Lets the windows repaint and buttons deliver their clicks during long work.
    virtual void processPendingEvents() = 0;
};
