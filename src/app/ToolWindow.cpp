/*
 * The derived constructor asks for the stored place; the destructor stores it while the QWidget
 * part still exists to be measured.
 */
#include "ToolWindow.h"

#include "StoredPlace.h"
#include "prefs/IniFile.h"

ToolWindow::ToolWindow(IniFile& ini, AppWindow name, Qt::WindowFlags flags, QWidget* parent)
    : QWidget(parent, Qt::Window | flags), ini_(ini), name_(name) {}

ToolWindow::~ToolWindow() {
    StorePlace(*this, ini_, name_);
    ini_.Save();
}

void ToolWindow::restorePlace() {
    RestorePlace(*this, ini_, name_);
}
