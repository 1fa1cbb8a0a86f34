#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <fstream>
#include <string>
#include <vector>

#include "FindBar.h"
#include "ListingView.h"

namespace {

std::vector<std::string> DemoListing() {
    std::ifstream in(TARVEL_SOURCE_DIR "/tests/data/demo.lst");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of the listing that starts with `start`.
int LineStarting(const ListingView& view, const QString& start) {
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start)) return block.blockNumber();
    }
    return -1;
}

// The document position of `word` in the line holding `line`.
int PositionOf(const ListingView& view, const QString& line, const QString& word) {
    const QTextBlock block = view.document()->findBlockByNumber(LineStarting(view, line));
    return block.position() + static_cast<int>(block.text().indexOf(word, 17));
}

}  // namespace

class ListingViewTest : public QObject {
    Q_OBJECT

  private slots:
    void linksJumpToTheirLabelAndBack() {
        ListingView view;
        view.setListing(DemoListing());
        view.resize(700, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        const int viewr = LineStarting(view, "\"VIEWR\"");
        const int target = LineStarting(view, "LB_A0A0");
        QVERIFY(viewr > 0 && target > viewr);

        // A click on the label the GOSUB names.
        const int at = PositionOf(view, "\"VIEWR\"", "LB_A0A0") + 2;
        QTextCursor cursor(view.document());
        cursor.setPosition(at);
        view.setTextCursor(cursor);
        const QPoint point = view.cursorRect(cursor).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(view.textCursor().blockNumber(), target);
        QCOMPARE(view.textCursor().positionInBlock(), 0);

        // Alt+Left goes back to where the click put the caret.
        QTest::keyClick(&view, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(view.textCursor().blockNumber(), viewr);

        // F12 on a bracketed address and on a FAT entry's address.
        cursor.setPosition(PositionOf(view, "            A06A", "[A06C]"));
        view.setTextCursor(cursor);
        QTest::keyClick(&view, Qt::Key_F12);
        QCOMPARE(view.textCursor().blockNumber(), LineStarting(view, "LB_A06C"));
        cursor.setPosition(PositionOf(view, "XROM 16,01", "A060"));
        view.setTextCursor(cursor);
        QTest::keyClick(&view, Qt::Key_F12);
        QCOMPARE(view.textCursor().blockNumber(), viewr);
        // Back through both jumps; then there is nothing to go back to.
        QVERIFY(view.goBack());
        QCOMPARE(view.textCursor().blockNumber(), LineStarting(view, "XROM 16,01"));
        QVERIFY(view.goBack());
        QCOMPARE(view.textCursor().blockNumber(), LineStarting(view, "            A06A"));
        QVERIFY(!view.goBack());

        // A word that leads nowhere (a mainframe address) is no link.
        QVERIFY(!view.linkTargetAt(PositionOf(view, "LB_A06C", "0098")));
    }

    void findBarFindsAndWrapsAround() {
        ListingView view;
        view.setListing(DemoListing());
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(view.findBar()->isVisible());
        auto* field = view.findBar()->findChild<QLineEdit*>("FindField");
        QVERIFY(field->hasFocus());

        QTest::keyClicks(field, "msgde");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(view.textCursor().selectedText(), "MSGDE");
        const int first = view.textCursor().blockNumber();
        // The only match: the next search wraps round to it again.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(view.textCursor().blockNumber(), first);
        QVERIFY(!view.findText("NO SUCH TEXT", false));
        QCOMPARE(view.textCursor().selectedText(), "MSGDE");
        // Enter stayed in the bar: the listing is unchanged.
        QCOMPARE(view.document()->blockCount(), static_cast<int>(DemoListing().size()));

        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!view.findBar()->isVisible());
    }

    void saveWritesTheTextShown() {
        QTemporaryDir dir;
        ListingView view;
        view.setListing(DemoListing());
        view.setSuggestedFileName("DEMO.lst");
        // Edits count: the file holds what the window shows.
        view.moveCursor(QTextCursor::End);
        view.insertPlainText("; checked \u00B5");
        QStringList offered;
        QString chosen = dir.filePath("demo.lst");
        view.chooseSaveFile = [&](const QString&, const QString& name, const QString&) {
            offered << name;
            return chosen;
        };
        QStringList failures;
        view.showFailure = [&](const QString&, const QString& message) { failures << message; };

        view.saveListing();
        QFile saved(chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), view.toPlainText() + "\n");
        QVERIFY(failures.isEmpty());

        chosen = dir.filePath("demo.pdf");
        view.exportPdf();
        QFile pdf(chosen);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));
        QCOMPARE(offered, (QStringList{"DEMO.lst", "DEMO.pdf"}));

        // A folder that is not there: the message names the file.
        chosen = dir.filePath("missing/demo.lst");
        view.saveListing();
        QCOMPARE(failures.size(), qsizetype{1});
        QVERIFY2(failures[0].contains("demo.lst"), qPrintable(failures[0]));
        QVERIFY(!QFile::exists(chosen));
    }
};

QTEST_MAIN(ListingViewTest)
#include "ListingViewTest.moc"
