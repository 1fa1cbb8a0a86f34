#pragma once

#include "ToolWindow.h"

#include <string>
#include <vector>

class IniFile;
class ListingView;

// The window that shows a disassembly listing. It exists for the whole run,
// stays hidden until a listing is shown, and keeps its place and size in the
// INI file from creation to destruction. The text stays editable; edits are
// not kept and the next listing replaces them. Its keys: F12 follows a link,
// Alt+Left goes back, Ctrl+F finds, Ctrl+S saves the listing, Ctrl+P prints.
class ListerWindow : public ToolWindow {
    Q_OBJECT

  public:
    explicit ListerWindow(IniFile& ini, QWidget* parent = nullptr);

    // Replaces the text by the lines (Windows-1252), puts the caret at the
    // start and shows the window at once; a window that opens with it is
    // made wide enough for the longest line, as far as the screen allows.
    void ShowListing(const std::vector<std::string>& lines);

    // Labels and jump targets are links; find, save, print (ListingView).
    ListingView* EdtList = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WidenFor(const std::vector<std::string>& lines);
    // Ctrl+A selects the whole listing; true when the key was that one.
    bool EdtListKeyDown(QKeyEvent* event);
};
