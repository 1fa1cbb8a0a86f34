/*
 * Colours a listing line by line, by fixed columns. A line that starts at an address gets a bold
 * label, quiet address and code words, a bold mnemonic and underlined links; any other line gets
 * only its comment coloured. Later setFormat calls replace earlier ones where they overlap, so the
 * order of the steps decides what shows.
 */
#include "ListingHighlighter.h"

#include <algorithm>
#include <utility>

#include "QtText.h"
#include "disasm/ListingLinks.h"

namespace {

// The columns of a listing line: the label column, then the address, three
// words of three digits, and the mnemonic, which ends at a double blank or
// after eight characters.
constexpr int kLabelWidth = 12;
// Counted from 0: the mnemonic takes columns 29 to 36 at most.
constexpr int kMnemonicColumn = 29;
constexpr int kMnemonicWidth = 8;

// `share` of `a` blended into `b`.
QColor Blend(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

QTextCharFormat Coloured(const QColor& colour, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

}  // namespace

ListingHighlighter::ListingHighlighter(QTextDocument* document,
                                       std::function<const ListingLinks&()> links)
    : QSyntaxHighlighter(document), links_(std::move(links)) {}

// The formats hold finished colours, so every block must be done again for a new palette to show.
void ListingHighlighter::setPalette(const QPalette& palette) {
    palette_ = palette;
    rehighlight();
}

void ListingHighlighter::highlightBlock(const QString& text) {
    const QColor textColour = palette_.color(QPalette::Text);
    // Black text on a white base gives a grey of 0.4 in each channel: 0 * 0.6 + 1 * 0.4.
    const QColor quiet = Blend(textColour, palette_.color(QPalette::Base), 0.6);
    const QColor link = palette_.color(QPalette::Link);
    const std::string line = FromQt(text);
    const int size = static_cast<int>(text.size());
    // The search skips the label column, so a semicolon there starts no comment. With one at
    // column 40 of 60, end is 40 and the comment has 20 characters.
    const int comment = static_cast<int>(text.indexOf(';', kLabelWidth));
    const int end = comment < 0 ? size : comment;

    if (ListingLinks::StartsAtAddress(line)) {
        setFormat(0, kLabelWidth, Coloured(link, true));
        setFormat(kLabelWidth, std::min(kMnemonicColumn, end) - kLabelWidth, Coloured(quiet));
        if (end > kMnemonicColumn) {
            int mnemonicEnd = static_cast<int>(text.indexOf("  ", kMnemonicColumn));
            // A double blank at column 33 ends the mnemonic there; with none, or one beyond column
            // 37, it is cut at 37.
            if (mnemonicEnd < 0 || mnemonicEnd > kMnemonicColumn + kMnemonicWidth) {
                mnemonicEnd = kMnemonicColumn + kMnemonicWidth;
            }
            setFormat(kMnemonicColumn, std::min(mnemonicEnd, end) - kMnemonicColumn,
                      Coloured(textColour, true));
        }
        QTextCharFormat linkFormat = Coloured(link);
        linkFormat.setFontUnderline(true);
        // Link offsets count bytes of the converted line but are used as positions in text, which
        // needs one byte per character.
        for (const ListingLinks::Link& target : links_().LinksIn(line)) {
            setFormat(static_cast<int>(target.begin), static_cast<int>(target.end - target.begin),
                      linkFormat);
        }
    }
    // Comes last, so the comment's format also replaces that of a link found inside it.
    if (comment >= 0) setFormat(comment, size - comment, Coloured(quiet, false, true));
}
