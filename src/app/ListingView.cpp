/*
 * Shows a listing as editable text whose labels and jump targets can be followed, and writes it
 * out as text, PDF or print. A click or F12 goes through linkTargetAt(), which asks links() for an
 * index of the current text; followLinkAt() then moves the caret and puts its old position on
 * history_ for goBack(). The index is built again when the document's revision has moved on.
 * Saving and PDF export share saveWith(), which uses the replaceable dialogs. The find bar lies in
 * a bottom margin that placeFindBar() reserves, so that must run after the size or the bar's
 * visibility changes.
 */
#include "ListingView.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>

#include <cstdlib>

#include "FindBar.h"
#include "ListingHighlighter.h"
#include "QtText.h"
#include "model/FileIo.h"

namespace {

constexpr const char* kListingFilter = "Listing files (*.lst *.txt);;All files (*)";
constexpr const char* kPdfFilter = "PDF files (*.pdf);;All files (*)";

}  // namespace

// The highlighter gets a callback and not the links themselves, as links_ is declared after
// highlighter_ and does not exist yet at this point. The callback must not run before the
// constructor's initialisers are done.
ListingView::ListingView(QWidget* parent)
    : QPlainTextEdit(parent),
      highlighter_(
          new ListingHighlighter(document(), [this]() -> const ListingLinks& { return links(); })),
      findBar_(new FindBar(this)) {
    setObjectName("ListingView");
    // Without tracking, move events come only while a button is held, and mouseMoveEvent() ignores
    // those: the hand cursor over links would not appear.
    viewport()->setMouseTracking(true);
    findBar_->hide();
    highlighter_->setPalette(palette());

    chooseSaveFile = [this](const QString& title, const QString& name, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, name, filter);
    };
    showFailure = [this](const QString& title, const QString& message) {
        QMessageBox::warning(this, title, message);
    };

    connect(addListingAction("Save listing\u2026", QKeySequence::Save), &QAction::triggered, this,
            &ListingView::saveListing);
    connect(addListingAction("Print\u2026", QKeySequence::Print), &QAction::triggered, this,
            &ListingView::printListing);
    connect(addListingAction("Export to PDF\u2026", {}), &QAction::triggered, this,
            &ListingView::exportPdf);
    connect(addListingAction("Find\u2026", QKeySequence::Find), &QAction::triggered, this,
            &ListingView::openFindBar);
    connect(addListingAction("Go to target", QKeySequence(Qt::Key_F12)), &QAction::triggered, this,
            [this] { followLinkAt(textCursor().position()); });
    connect(addListingAction("Back", QKeySequence(Qt::ALT | Qt::Key_Left)), &QAction::triggered,
            this, [this] { goBack(); });
    // The keys work while the focus is in the listing or a child such as the find bar, so Ctrl+S
    // here does not take the key from another window part. addAction() is what makes them active
    // outside the context menu.
    for (QAction* action : actions_) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    connect(findBar_, &FindBar::findRequested, this, [this](const QString& text, bool backward) {
        findBar_->setNotFound(!findText(text, backward));
    });
    connect(findBar_, &FindBar::closed, this, [this] {
        placeFindBar();
        setFocus();
    });
}

ListingView::~ListingView() = default;

QAction* ListingView::addListingAction(const QString& text, const QKeySequence& keys) {
    auto* action = new QAction(text, this);
    action->setShortcut(keys);
    actions_.push_back(action);
    return action;
}

// Joins the lines with a newline between them and none at the end, so "A" and "B" give two blocks
// and a block number equals the index of its line, which link targets rely on. The history is
// dropped because its positions belong to the old text.
void ListingView::setListing(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    setPlainText(ToQt(text));
    moveCursor(QTextCursor::Start);
    history_.clear();
}

void ListingView::setSuggestedFileName(const QString& name) {
    suggestedName_ = name;
}

// The stored revision starts at -1, so the first call builds the index. The reference returned
// stays the same object, but its contents change with the next call after an edit.
const ListingLinks& ListingView::links() const {
    if (linksRevision_ != document()->revision()) {
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(document()->blockCount()));
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            lines.push_back(FromQt(block.text()));
        }
        links_ = ListingLinks(lines);
        linksRevision_ = document()->revision();
    }
    return links_;
}

// The link is looked up by column within its line: in a block that starts at position 120,
// position 125 is column 5.
std::optional<int> ListingView::linkTargetAt(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return std::nullopt;
    const auto link =
        links().LinkAt(FromQt(block.text()), static_cast<std::size_t>(position - block.position()));
    if (!link) return std::nullopt;
    return static_cast<int>(link->target);
}

bool ListingView::followLinkAt(int position) {
    const auto target = linkTargetAt(position);
    if (!target) return false;
    // Pushed before the caret moves, and only once a target is known, so a miss leaves the history
    // as it was.
    history_.push_back(textCursor().position());
    QTextCursor cursor(document()->findBlockByNumber(*target));
    setTextCursor(cursor);
    centerCursor();
    return true;
}

bool ListingView::goBack() {
    if (history_.empty()) return false;
    QTextCursor cursor(document());
    // The text may have become shorter since the jump. characterCount() includes the closing
    // paragraph mark, so the text "AB" counts 3 and its last valid position is 2.
    cursor.setPosition(std::min(history_.back(), document()->characterCount() - 1));
    history_.pop_back();
    setTextCursor(cursor);
    centerCursor();
    return true;
}

bool ListingView::findText(const QString& text, bool backward) {
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (find(text, flags)) return true;
    // Round the end (or the start) once.
    const QTextCursor before = textCursor();
    moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (find(text, flags)) return true;
    // The wrapped search began by moving the caret to one end, so a miss has to put the caret and
    // selection back.
    setTextCursor(before);
    return false;
}

QString ListingView::saveTo(const QString& path) const {
    QByteArray text = toPlainText().toUtf8();
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    return ToQt(ReplaceFileContent(FileNameFromQt(path), text.toStdString()));
}

// The PDF is built in memory first, so the target file is not touched until the document is
// complete. The inner scope ends the writer before the buffer is read.
QString ListingView::exportPdfTo(const QString& path) const {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QFileInfo(suggestedName_).completeBaseName());
        document()->print(&writer);
    }
    return ToQt(ReplaceFileContent(FileNameFromQt(path), pdf.data().toStdString()));
}

QList<QAction*> ListingView::listingActions() const {
    return actions_;
}

void ListingView::saveWith(const QString& title, const QString& name, const QString& filter,
                           QString (ListingView::*write)(const QString&) const) {
    const QString path = chooseSaveFile(title, name, filter);
    if (path.isEmpty()) return;
    const QString message = (this->*write)(path);
    if (!message.isEmpty()) showFailure(title, message);
}

void ListingView::saveListing() {
    saveWith("Save listing", suggestedName_, kListingFilter, &ListingView::saveTo);
}

void ListingView::exportPdf() {
    // "DEMO.lst" is offered as "DEMO.pdf", and "A.B.lst" as "A.B.pdf". With no suggested name the
    // offer stays empty instead of a bare ".pdf".
    const QString name = suggestedName_.isEmpty()
                             ? QString()
                             : QFileInfo(suggestedName_).completeBaseName() + ".pdf";
    saveWith("Export to PDF", name, kPdfFilter, &ListingView::exportPdfTo);
}

void ListingView::printListing() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) print(&printer);
}

void ListingView::openFindBar() {
    // A selection on one line is what the person most likely looks for.
    const QString selected = textCursor().selectedText();
    // selectedText() marks a line break with U+2029, not with a newline, so that character tells a
    // selection over several lines.
    findBar_->open(selected.contains(QChar::ParagraphSeparator) ? QString() : selected);
    placeFindBar();
}

void ListingView::placeFindBar() {
    const int height = findBar_->isVisible() ? findBar_->sizeHint().height() : 0;
    // The margin comes first, since it shrinks the viewport whose geometry places the bar.
    // bottom() is the last row inside: a viewport of 300 rows from 0 ends at 299 and the bar
    // starts at 300.
    setViewportMargins(0, 0, 0, height);
    const QRect view = viewport()->geometry();
    findBar_->setGeometry(view.left(), view.bottom() + 1, view.width(), height);
}

void ListingView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeFindBar();
}

void ListingView::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
    QPlainTextEdit::mousePressEvent(event);
}

std::optional<int> ListingView::linkPositionAt(QPoint point) const {
    const QTextCursor at = cursorForPosition(point);
    // Right of a line's end the nearest position is its end: no link there.
    if (std::abs(cursorRect(at).center().x() - point.x()) > fontMetrics().averageCharWidth()) {
        return std::nullopt;
    }
    if (!linkTargetAt(at.position())) return std::nullopt;
    return at.position();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so that its own caret handling cannot undo the jump made below.
    QPlainTextEdit::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    // A plain click, not the end of a drag that selects.
    const bool click = (point - pressedAt_).manhattanLength() < QApplication::startDragDistance();
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier || !click) return;
    if (const auto position = linkPositionAt(point)) followLinkAt(*position);
}

void ListingView::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    // The cursor shape is left alone during a drag that selects.
    if (event->buttons() != Qt::NoButton) return;
    const bool overLink = linkPositionAt(event->position().toPoint()).has_value();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ListingView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) highlighter_->setPalette(palette());
}

void ListingView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->addSeparator();
    menu->addActions(actions_);
    menu->exec(event->globalPos());
    // The standard menu belongs to the caller. The listing's own actions are children of the view
    // and outlive it.
    delete menu;
}
