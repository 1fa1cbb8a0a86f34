#pragma once

#include <QKeySequence>
#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disasm/ListingLinks.h"

class FindBar;
class ListingHighlighter;
class QAction;

// A disassembly listing to read and move about in. Labels and jump targets
// are links: a click or F12 on one moves the caret to the line it leads to,
// Alt+Left goes back. Ctrl+F opens a find bar under the text. The listing is
// coloured by its columns from the palette. "Save listing…" (Ctrl+S) writes
// the text shown to a file, "Print…" (Ctrl+P) prints it and "Export to PDF…"
// writes it as a PDF file; the actions are in the context menu and in
// listingActions() for a window's menus. The text stays editable unless the
// owner makes it read-only; links follow the text as it is.
class ListingView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit ListingView(QWidget* parent = nullptr);
    ~ListingView() override;

    // Replaces the text by the lines (Windows-1252), the caret at the start
    // and no jumps to go back to.
    void setListing(const std::vector<std::string>& lines);
    // The name the save and export dialogs offer ("DEMO.lst"); the PDF gets
    // it with ".pdf" in place of its extension.
    void setSuggestedFileName(const QString& name);

    // The line (block number) the link at a document position leads to; none
    // when no link is there.
    std::optional<int> linkTargetAt(int position) const;
    // Moves the caret to the start of the link's line, remembering where it
    // was; false when there is no link at the position.
    bool followLinkAt(int position);
    // Back to where the last jump started; false when there is none.
    bool goBack();
    // Selects the next (or previous) match of text, not matching case,
    // wrapping around the end; false when the text holds none.
    bool findText(const QString& text, bool backward);

    // Writes the text as shown (UTF-8, each line ended) through the safe
    // write; empty on success, else the message for the person.
    QString saveTo(const QString& path) const;
    // The same for the listing as a PDF document.
    QString exportPdfTo(const QString& path) const;

    // Save listing, Print, Export to PDF, Find, Go to target, Back.
    QList<QAction*> listingActions() const;
    FindBar* findBar() const { return findBar_; }

    // How the save and export ask for a file (title, offered name, name
    // filters; empty: cancelled) and show a failure (title, message). A
    // window replaces them with its own dialogs; by default they are Qt's.
    std::function<QString(const QString&, const QString&, const QString&)> chooseSaveFile;
    std::function<void(const QString&, const QString&)> showFailure;

  public slots:
    // Asks for a file name, then saves; a failure is shown in a message box.
    void saveListing();
    void printListing();
    void exportPdf();
    void openFindBar();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // The links of the text as it is now, indexed again after each change.
    const ListingLinks& links() const;
    QAction* addListingAction(const QString& text, const QKeySequence& keys);
    // The document position of the link under a viewport point, if any.
    std::optional<int> linkPositionAt(QPoint point) const;
    void placeFindBar();
    // Asks for a file with chooseSaveFile and writes it with `write`.
    void saveWith(const QString& title, const QString& name, const QString& filter,
                  QString (ListingView::*write)(const QString&) const);

    ListingHighlighter* highlighter_;
    FindBar* findBar_;
    QList<QAction*> actions_;
    QString suggestedName_;
    std::vector<int> history_;  // caret positions jumps started from
    QPoint pressedAt_;
    mutable ListingLinks links_;
    mutable int linksRevision_ = -1;
};
