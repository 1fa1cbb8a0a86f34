/*
 * Shows a listing in a ListingView set in a fixed-pitch font. ShowListing hides the window, hands
 * over the lines, widens the window if it was not on screen, and shows it again. The window also
 * filters the view's key presses to handle Ctrl+A itself.
 */
#include "ListerWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ListingView.h"
#include "QtText.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

// The listing's columns need a fixed-pitch font; the size is the one every
// window of the program uses. Where "Courier New" is not installed, or what
// it falls back to is proportional, the system's fixed font or else the
// first fixed-pitch family installed stands in.
QFont ListingFont() {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    // QFontInfo describes the font Qt really matched, while the QFont itself would only give back
    // the fixed pitch requested above.
    if (QFontInfo(font).fixedPitch()) return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(11);
    if (QFontInfo(fixed).fixedPitch()) return fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        QFont installed(family);
        installed.setPixelSize(11);
        if (QFontInfo(installed).fixedPitch()) return installed;
    }
    // With no fixed-pitch family to be found, the first request is returned, whatever Qt matches
    // for it.
    return font;
}

}  // namespace

ListerWindow::ListerWindow(IniFile& ini, QWidget* parent)
    : ToolWindow(ini, AppWindow::Lister, {}, parent) {
    setObjectName("FrmLister");
    setWindowTitle("Tarvel Lister");

    EdtList = new ListingView(this);
    EdtList->setObjectName("EdtList");
    EdtList->setAccessibleName("Listing");
    EdtList->setFont(ListingFont());
    EdtList->setLineWrapMode(QPlainTextEdit::NoWrap);
    EdtList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdtList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdtList->setPlainText("EdtList");
    // The filter sees each key press before the view does, and returning true keeps it from the
    // view.
    EdtList->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EdtList);
    restorePlace();
}

void ListerWindow::ShowListing(const std::vector<std::string>& lines) {
    // Must be read before hide(), after which every listing would count as opening the window.
    const bool opening = !isVisible();
    hide();
    EdtList->setListing(lines);
    // A window already on screen keeps the width the person gave it.
    if (opening) WidenFor(lines);
    show();
    repaint();
}

void ListerWindow::WidenFor(const std::vector<std::string>& lines) {
    const QFontMetrics metrics(EdtList->font());
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(ToQt(line)));
    }
    // All that takes width beside the text: frame and document margin on both sides, the scroll
    // bar and the caret. The layout has no margins to add.
    const int around = 2 * EdtList->frameWidth() +
                       2 * static_cast<int>(EdtList->document()->documentMargin()) +
                       EdtList->verticalScrollBar()->sizeHint().width() + EdtList->cursorWidth();
    int wanted = widest + around;
    if (const QScreen* display = screen()) {
        wanted = std::min(wanted, display->availableGeometry().width());
    }
    // The window only grows. With a longest line of 560 pixels and 30 around it, 590 are wanted: a
    // width of 400 becomes 590, while 700 stays.
    if (wanted > width()) resize(wanted, height());
}

bool ListerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EdtList && event->type() == QEvent::KeyPress &&
        EdtListKeyDown(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ListerWindow::EdtListKeyDown(QKeyEvent* event) {
    // The modifiers must be Ctrl alone, so Ctrl+Shift+A goes on to the view.
    if (event->key() != Qt::Key_A || event->modifiers() != Qt::ControlModifier) return false;
    EdtList->selectAll();
    return true;
}
