/*
 * Runs the four diagnostic windows of the Tools menu against the simulated device in AppHarness:
 * memory editor, tester, bit bang and I/O handler. Each test starts its own application, works the
 * real widgets and compares the outcome with the simulator's memory or pins, the scripted dialogs
 * or the INI file. Long runs happen inside the click that starts them, so a test that has to stop
 * one queues a timer beforehand. The timer fires when the running loop processes events.
 */
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "AppHarness.h"
#include "diag/ShippingConfig.h"
#include "prefs/WindowPositions.h"

class DiagWindowsTest : public QObject {
    Q_OBJECT

  private:
    // Empty lines are dropped, so first() and count() see only lines that carry text.
    static QStringList lines(const QPlainTextEdit* memo) {
        return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
    }

  private slots:
    void toolsMenuShowsTheWindowsWithTheirHints() {
        AppHarness app;
        app.start();
        const struct {
            const char* action;
            QString caption;
            QString hint;
            QWidget* window;
        } items[] = {
            {"MainMemEdit", "Memory Editor", "", app.memEdit()},
            {"MainTester", "Tarv Test", "FOR TEST AND DEBUG ONLY!", app.tester()},
            {"MainBitBang", "BitBang", "FOR TEST AND DEBUG ONLY!", app.bitBang()},
            {"MainIOHandler", "IO Handler", "EXPERIMENTAL!", app.ioHandler()},
        };
        // Each window must still be hidden before its own action runs, which also shows that no
        // earlier action opened it.
        for (const auto& item : items) {
            QAction* action = app.child<QAction>(item.action);
            QVERIFY(action != nullptr);
            QCOMPARE(action->text().remove('&'), item.caption);
            // An item without a hint is not compared, because a QAction with no tooltip of its own
            // returns its text instead.
            if (!item.hint.isEmpty()) QCOMPARE(action->toolTip(), item.hint);
            QVERIFY(!item.window->isVisible());
            action->trigger();
            QVERIFY(item.window->isVisible());
        }
    }

    void memoryEditorReadsNavigatesAndWrites() {
        AppHarness app;
        app.start();
        // Each word holds its offset from 12340, so a cell's value tells which address it was read
        // from.
        for (std::uint32_t i = 0; i < 256; ++i) app.sim->setSram(0x12340 + i, i);
        MemoryEditorWindow& edit = *app.memEdit();
        QCOMPARE(edit.windowTitle(), "Memory Editor");
        QVERIFY(!edit.BtnWrite->isEnabled());
        // The typed address is rounded down to a multiple of 16, so 12345 becomes 12340. Row 1
        // then starts at 12350, and its column 2 is 12352, which holds 0x12.
        edit.EdtAddr->setText("12345");
        QTest::keyClick(edit.EdtAddr, Qt::Key_Return);
        QCOMPARE(edit.EdtAddr->text(), "12340");
        QCOMPARE(edit.GrdAddr->item(1, 0)->text(), "12350");
        QCOMPARE(edit.GrdEdit->item(1, 2)->text(), "0012");
        // Writing becomes possible only once a read has filled the grid.
        QVERIFY(edit.BtnWrite->isEnabled());

        // Down moves one row of 16 words towards lower addresses, so cell (0, 0) now stands for
        // 12330.
        QTest::mouseClick(edit.BtnDn, Qt::LeftButton);
        QCOMPARE(edit.EdtAddr->text(), "12330");
        edit.GrdEdit->item(0, 0)->setText("BEEF");
        QTest::mouseClick(edit.BtnWrite, Qt::LeftButton);
        QCOMPARE(app.sim->sram(0x12330), 0xBEEF);

        // A cell that is not hexadecimal is refused with a warning. The list is compared whole, so
        // the valid write before it must not have warned.
        edit.GrdEdit->item(3, 4)->setText("xyz");
        QTest::mouseClick(edit.BtnWrite, Qt::LeftButton);
        QCOMPARE(app.dialogs.warnings(), std::vector<std::string>{"Invalid cell"});
    }

    void testerRunsQuickTestsAndTheShippingConfiguration() {
        AppHarness app;
        // Set before start(), so the tester's folder field can show it once the window exists. The
        // folder is created but stays empty, which the shipping run below relies on.
        app.data.programFolder = app.path("ship");
        QDir().mkpath(QString::fromStdString(app.path("ship")));
        app.start();
        MemoryTesterWindow& tester = *app.tester();
        QCOMPARE(tester.windowTitle(), "Tarvel Tester");
        QCOMPARE(tester.EdtShippingFolder->text(), QString::fromStdString(app.path("ship")));
        QVERIFY(tester.RadTestItems->button(2)->isChecked());
        QVERIFY(!tester.RadType->isEnabled());

        QTest::mouseClick(tester.BtnQuickALL, Qt::LeftButton);
        const QStringList result = lines(tester.Memo1);
        QCOMPARE(result.first(), "Start testing SRAM");
        // count() matches whole lines, so the log must hold this line exactly twice.
        QCOMPARE(result.count("ALL OK!"), 2);

        // STOP clicked while the first page is written.
        QTimer::singleShot(0, tester.BtnSTOP, &QPushButton::click);
        // The stop is already queued at this point because the click below does not return until
        // the run has ended. ROM number 1 must never reach its writing step.
        tester.RadTestItems->button(0)->setChecked(true);
        QTest::mouseClick(tester.BTNQuickSRAM, Qt::LeftButton);
        QVERIFY(lines(tester.Memo1).contains("Test Interrupted"));
        QVERIFY(!lines(tester.Memo1).contains("  ROM Number 1 @01000  Writing"));

        // The shipping folder lacks its files: the run names the first one.
        QTest::mouseClick(tester.BtnProduction, Qt::LeftButton);
        QCOMPARE(app.dialogs.errors(),
                 std::vector<std::string>{"Shipping configuration not started"});
        QVERIFY(app.dialogs.last(ScriptedUi::Event::Error)->detail.find("Tarvel ROM.rom") !=
                std::string::npos);

        // The answer for the folder dialog has to be queued before the click that opens it.
        app.dialogs.fileNames.push_back(app.path("other"));
        QTest::mouseClick(tester.BtnShippingFolder, Qt::LeftButton);
        QCOMPARE(tester.EdtShippingFolder->text(), QString::fromStdString(app.path("other")));
        // The new folder is in the INI file at once, without the application being closed.
        QCOMPARE(app.ini().ReadString("UserInterface", "ShippingFolder"), app.path("other"));
    }

    void bitBangModesRunOnTheTimerAndHoldTheLock() {
        AppHarness app;
        app.start();
        BitBangWindow& bitBang = *app.bitBang();
        QCOMPARE(bitBang.windowTitle(), "BitBang");
        QTest::mouseClick(bitBang.BtnInitTarv, Qt::LeftButton);
        QCOMPARE(bitBang.PnlStatusTarv->text(), "ENABLED");
        QVERIFY(bitBang.StatusBar->currentMessage().startsWith("FT2232C: "));
        QVERIFY(!bitBang.TmrIO->isActive());

        // The same button starts and stops the continuous read. While it runs the timer ticks
        // every 100 ms and the desk counts as busy; the second click must release both.
        QTest::mouseClick(bitBang.BtnContIn, Qt::LeftButton);
        QCOMPARE(bitBang.BtnContIn->text(), "OFF");
        QVERIFY(bitBang.TmrIO->isActive());
        QCOMPARE(bitBang.TmrIO->interval(), 100);
        QVERIFY(app.desk->busy.IsBusy());
        // Ticks arrive only while events are processed, so this keeps the event loop turning until
        // two accesses are counted or the wait times out.
        QTRY_VERIFY(bitBang.PnlAccessCount->text().toInt() >= 2);
        QTest::mouseClick(bitBang.BtnContIn, Qt::LeftButton);
        QCOMPARE(bitBang.BtnContIn->text(), "CONT");
        QVERIFY(!bitBang.TmrIO->isActive());
        QVERIFY(!app.desk->busy.IsBusy());

        // Input is hexadecimal in either case: 2b is shown as 2B and as 0010 1011 in binary.
        bitBang.EdtOutput->setText("2b");
        QTest::mouseClick(bitBang.BtnWriteB, Qt::LeftButton);
        QCOMPARE(bitBang.PnlStatusHEXPortB->text(), "2B");
        QCOMPARE(bitBang.PnlStatusBINPortB->text(), "00101011");
        QTest::mouseClick(bitBang.BtnX_EN, Qt::LeftButton);
        // Panel 4 shows bit 4, mask 0x10. It is compared with the simulator's pin, not a fixed
        // level, so the check holds whichever way the click left it.
        QCOMPARE(bitBang.LowPanels[4]->text(), (app.sim->lowPins() & 0x10) ? "1" : "0");
    }

    void ioHandlerReceivesAndSends() {
        AppHarness app;
        app.start();
        IoHandlerWindow& io = *app.ioHandler();
        QCOMPARE(io.windowTitle(), "Tarvel I/O Handler");
        QCOMPARE(io.EdtHex->text(), "");
        // The words 0x1041 and 0x1042 end up as the text "AB", 0x100D adds no visible character,
        // and 0x0123 goes to the data box as four hex digits.
        for (std::uint16_t w : {0x1041, 0x1042, 0x100D, 0x0123}) app.sim->pushIoWord(w);
        // Stop Read is clicked while the loop waits for more words.
        QTimer::singleShot(50, io.BtnStop, &QPushButton::click);
        QTest::mouseClick(io.BtnContRead, Qt::LeftButton);
        QCOMPARE(io.MemAlpha->toPlainText(), "AB");
        QCOMPARE(io.MemData->toPlainText(), "0123");

        // Each group separated by a space becomes one byte, so the single digit 3 is sent as 0x03.
        // The field is cleared after sending.
        io.EdtHex->setText("12 3 4A");
        QTest::mouseClick(io.BtnWrite, Qt::LeftButton);
        QCOMPARE(io.EdtHex->text(), "");
        QCOMPARE(app.sim->ioBytesReceived(), (std::vector<std::uint8_t>{0x12, 0x03, 0x4A}));
    }
};

QTEST_MAIN(DiagWindowsTest)
#include "DiagWindowsTest.moc"
