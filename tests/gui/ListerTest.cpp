#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ListerWindow.h"
#include "ListingView.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

class ListerTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    std::string iniPath() const { return dir_.filePath("tarvel-manager.INI").toStdString(); }

  private slots:
    void init() { QFile::remove(QString::fromStdString(iniPath())); }

    void missingIniGivesTheDesignPlaceAndSize() {
        IniFile ini(iniPath());
        ListerWindow lister(ini);
        QCOMPARE(lister.windowTitle(), "Tarvel Lister");
        QCOMPARE(lister.size(), QSize(500, 600));
        QVERIFY(!lister.isVisible());
        QCOMPARE(lister.EdtList->toPlainText(), "EdtList");
        QVERIFY(!lister.EdtList->isReadOnly());
        // No stored place: centred when shown (on the screen, with no main window).
        lister.show();
        const QRect screen = lister.screen()->availableGeometry();
        QVERIFY((lister.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
    }

    void geometryIsReadAtCreationAndWrittenAtDestruction() {
        {
            IniFile ini(iniPath());
            WriteWindowPosition(ini, AppWindow::Lister, {40, 30, 640, 480});
            ini.Save();
        }
        {
            IniFile ini(iniPath());
            ListerWindow lister(ini);
            QCOMPARE(lister.geometry(), QRect(40, 30, 640, 480));
            lister.show();
            lister.setGeometry(70, 80, 700, 500);
        }
        const IniFile after(iniPath());
        QCOMPARE(ReadWindowPosition(after, AppWindow::Lister), (WindowPosition{70, 80, 700, 500}));
    }

    // The listing's columns line up (fixed pitch) and the window opens wide
    // enough for its longest line, comments and all; once open, it keeps
    // the width the person gives it.
    void opensWideEnoughForTheLongestLine() {
        IniFile ini(iniPath());
        ListerWindow lister(ini);
        QVERIFY(QFontInfo(lister.EdtList->font()).fixedPitch());
        const std::string line =
            "A05C 3EF 00C 03B  " + std::string(38, ' ') + "; " + std::string(40, 'c');
        lister.ShowListing({"XROMNUM     A000 010", line});
        QTest::qWait(0);
        QVERIFY(lister.width() > 500);
        QCOMPARE(lister.EdtList->horizontalScrollBar()->maximum(), 0);

        lister.resize(400, lister.height());
        lister.ShowListing({line});
        QCOMPARE(lister.width(), 400);
    }

    void showListingReplacesTheTextAndCtrlASelectsAll() {
        IniFile ini(iniPath());
        ListerWindow lister(ini);
        lister.ShowListing({"XROMNUM     A000 010", "", "            A001 \xAB"});
        QVERIFY(lister.isVisible());
        QCOMPARE(lister.EdtList->toPlainText(),
                 QString("XROMNUM     A000 010\n\n            A001 \u00AB"));
        QCOMPARE(lister.EdtList->textCursor().position(), 0);

        // Ctrl+A selects everything and the key goes no further: the text
        // stays as it is even though the control takes typing.
        QTest::keyClick(lister.EdtList, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(lister.EdtList->textCursor().selectedText().size(),
                 lister.EdtList->toPlainText().size());
        QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(static_cast<QObject&>(lister).eventFilter(lister.EdtList, &ctrlA));
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QVERIFY(!static_cast<QObject&>(lister).eventFilter(lister.EdtList, &plain));

        // Other keys reach the text.
        lister.EdtList->moveCursor(QTextCursor::End);
        QTest::keyClick(lister.EdtList, Qt::Key_X);
        QVERIFY(lister.EdtList->toPlainText().endsWith("\u00ABx"));

        // The next listing replaces the edit.
        lister.ShowListing({"NEW"});
        QCOMPARE(lister.EdtList->toPlainText(), "NEW");
    }

    // The Lister's listing is navigable: F12 on a label goes to its line and
    // Alt+Left back, and a saved listing holds the text the window shows.
    void listingLinksLeadToTheirLabelAndSaveWhatIsShown() {
        IniFile ini(iniPath());
        ListerWindow lister(ini);
        std::ifstream in(TARVEL_SOURCE_DIR "/tests/data/demo.lst");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        lister.ShowListing(lines);
        QVERIFY(QTest::qWaitForWindowActive(&lister));
        lister.EdtList->setFocus();
        // The line naming "VIEWR" calls LB_A0A0.
        const QTextDocument& text = *lister.EdtList->document();
        const QTextBlock call = text.find(QRegularExpression("^\"VIEWR\"")).block();
        const QTextBlock label = text.find(QRegularExpression("^LB_A0A0")).block();
        QVERIFY(call.isValid() && label.isValid());
        QTextCursor cursor(lister.EdtList->document());
        cursor.setPosition(call.position() + static_cast<int>(call.text().indexOf("LB_A0A0", 17)) +
                           2);
        lister.EdtList->setTextCursor(cursor);
        QTest::keyClick(lister.EdtList, Qt::Key_F12);
        QCOMPARE(lister.EdtList->textCursor().blockNumber(), label.blockNumber());
        QTest::keyClick(lister.EdtList, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(lister.EdtList->textCursor().blockNumber(), call.blockNumber());

        const QString file = dir_.filePath("listing.lst");
        QCOMPARE(lister.EdtList->saveTo(file), QString());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Every line ends with a line break, the last one too.
        QString shown = lister.EdtList->toPlainText();
        if (!shown.endsWith('\n')) shown += '\n';
        QCOMPARE(QString::fromUtf8(saved.readAll()), shown);
    }
};

QTEST_MAIN(ListerTest)
#include "ListerTest.moc"
