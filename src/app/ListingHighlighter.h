#pragma once

#include <QPalette>
#include <QSyntaxHighlighter>

#include <functional>

class ListingLinks;

// Colours an MCODE listing by its columns: the label column, the address and
// the words, the mnemonic, its operands (links underlined) and the comment.
// The colours come from the palette given, so they suit a dark theme as well
// as a light one.
class ListingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    // `links` gives the links of the document as it is now.
    ListingHighlighter(QTextDocument* document, std::function<const ListingLinks&()> links);

    // Takes the colours of a new palette and colours the listing again.
    void setPalette(const QPalette& palette);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    std::function<const ListingLinks&()> links_;
    QPalette palette_;
};
