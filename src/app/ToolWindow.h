#pragma once

#include <QWidget>

#include "prefs/WindowPositions.h"

class IniFile;

// A window of its own beside the main window that keeps its place in the INI
// file under its name: taken back once its controls are built
// (restorePlace), stored when it goes, and the file saved then.
class ToolWindow : public QWidget {
    Q_OBJECT

  public:
    ~ToolWindow() override;

  protected:
    ToolWindow(IniFile& ini, AppWindow name, Qt::WindowFlags flags, QWidget* parent);

    // Called at the end of the window's constructor.
    void restorePlace();
    IniFile& ini() { return ini_; }

  private:
    IniFile& ini_;
    AppWindow name_;
};
