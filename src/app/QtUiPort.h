#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "port/UiPort.h"

class IniFile;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

// The UiPort of the main window: the status panel, the progress bar and the
// report text area are its widgets; message boxes and file dialogs are Qt's
// own, owned by `owner`. A `dialogs` port, when given, answers the modal calls
// instead, so a test never waits on a box. A window without a status panel,
// progress bar or report area passes null for it; what would go there is
// dropped.
class QtUiPort : public UiPort {
  public:
    QtUiPort(QWidget* owner, QLabel* status, QProgressBar* gauge, QPlainTextEdit* report,
             UiPort* dialogs = nullptr);

    bool ask(const Question& question) override;
    void notify(Severity severity, const std::string& text, const std::string& detail) override;
    std::optional<std::string> openFile(const FileDialog& dialog) override;
    std::optional<std::string> saveFile(const FileDialog& dialog) override;
    void statusText(const std::string& text) override;
    void progress(int position, int maximum) override;
    void reportLine(const std::string& line) override;
    void clearReport() override;
    void processPendingEvents() override;
    bool stopRequested() const override { return stop_; }

    // Where the status text, the progress and the report lines go from now on
    // (null: dropped), for a window that makes its port before its widgets.
    void showIn(QLabel* status, QProgressBar* gauge, QPlainTextEdit* report);

    // The window's Stop button and Esc; cleared when the next work starts.
    void requestStop() { stop_ = true; }
    void clearStop() { stop_ = false; }

    // File dialogs start in the folder last used for their kind of file and
    // remember the folder of the file chosen, in `ini` (see RecentFolders).
    void rememberFolders(IniFile& ini) { folders_ = &ini; }

    // "Text|*.a;*.b|Other|*.c" as the name filters of a Qt file dialog:
    // "Text (*.a *.b)", "Other (*.c)".
    static QStringList NameFilters(const std::string& filter);

    // The width a message box needs so the title bar shows its title whole,
    // and the box widened to it.
    static int TitleRoom(const QWidget& box);
    static void MakeRoomForTitle(QMessageBox& box);

    // Runs before pending events are processed, so a view whose model a
    // running workflow changes step by step can show the latest step.
    std::function<void()> BeforePendingEvents;

  private:
    std::optional<std::string> fileDialog(FileDialog dialog, bool save);
    std::optional<std::string> runFileDialog(const FileDialog& dialog, bool save);

    QWidget* owner_;
    QLabel* status_;
    QProgressBar* gauge_;
    QPlainTextEdit* report_;
    UiPort* dialogs_;
    IniFile* folders_ = nullptr;
    bool stop_ = false;
};
