/*
 * Drives the JTAG window through its real buttons and menu actions against a simulated device, and
 * checks what it reports, asks, logs and writes. Each test builds and starts its own AppHarness,
 * which supplies the windows, the ini and other files, the scripted dialogs and a record of the
 * bytes the device received. Dialog answers and timers must be set up before the click that needs
 * them, since a click returns after its handler has finished. To look inside a running play, tests
 * queue a zero timer that fires while the click is still in progress.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "AppHarness.h"
#include "XsvfFixtures.h"
#include "prefs/WindowPositions.h"

namespace {

// Expected in full, so a read that needed a retry or met an error fails the comparison too.
const QString kIdLine = "IDCODE      : $0495B093   Retries: 0   Errors : 0";

// The report's lines; each ends with a line break.
QStringList lines(const QPlainTextEdit* memo) {
    // split gives at least one element, so last() is valid here. One trailing empty element is
    // dropped: "a\n\n" gives "a" and "", keeping the blank line, while an empty memo gives an
    // empty list.
    QStringList all = memo->toPlainText().split('\n');
    if (all.last().isEmpty()) all.removeLast();
    return all;
}

// The memo must hold some text, because last() may not be called on an empty list.
QString lastLine(const QPlainTextEdit* memo) {
    return lines(memo).last();
}

}  // namespace

// The two helpers are private but not slots, so Qt Test doesn't run them as tests. A failed
// QVERIFY or QCOMPARE returns from its own slot, and the next slot starts with a fresh harness.
class JtagWindowTest : public QObject {
    Q_OBJECT

  private:
    // Opens the file through the Open button and the scripted dialog.
    static void openFile(AppHarness& app, const std::string& name, const std::string& bytes) {
        // The name is queued first because click() runs the open handler before it returns.
        app.dialogs.fileNames.push_back(app.writeFile(name, bytes));
        app.jtag()->BtnOpen->click();
    }

    // This is a toggle: the first call unlocks the debug controls, the second locks them again and
    // thereby clears Simulate.
    static void enableDebug(AppHarness& app) { app.jtag()->BtnDbgEnable->click(); }

  private slots:
    void opensFromTheToolsMenuWithItsControls() {
        AppHarness app;
        app.writeIni("[WindowsPositions]\nJTAGTop=40\nJTAGLeft=30\n");
        app.start();
        JtagWindow& w = *app.jtag();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), "JTAG Mode");
        // QPoint takes x first, so Left=30 and Top=40 become (30, 40). The place is already
        // applied while the window is hidden.
        QCOMPARE(w.pos(), QPoint(30, 40));

        QAction* item = app.child<QAction>("MainCPLDUpgrade");
        QVERIFY(item != nullptr);
        // The '&' that marks a menu shortcut is removed, so the check doesn't depend on which
        // letter carries it.
        QCOMPARE(item->text().remove('&'), "CPLD Upgrade");
        QCOMPARE(item->toolTip(), "Handle with care!");
        auto* tools = qobject_cast<QMenu*>(item->parent());
        QVERIFY(tools != nullptr);
        QCOMPARE(tools->title().remove('&'), "Tools");
        item->trigger();
        QVERIFY(w.isVisible());

        QCOMPARE(w.BtnOpen->toolTip(), "Open Firmware file (*.XSVF)");
        QCOMPARE(w.BtnProgram->toolTip(), "Program Open Firmware file");
        QCOMPARE(w.BtnDevID->text(), "Device ID");
        QCOMPARE(w.BtnFWID->toolTip(), "Read current Firmware Version");
        QCOMPARE(w.Label5->text(), "WARNING!");
        QCOMPARE(w.GrpDebug->title(), "Debug Functions - use of these functions at your own risk!");
        QVERIFY(w.MemoJTAG->toPlainText().startsWith(
            "Firmware Programming is a critical operation, please do only when required\n"));
        QCOMPARE(lastLine(w.MemoJTAG),
                 "*  make certain that you understand the features and changes in the new "
                 "firmware");
        QCOMPARE(w.ProgressJTAG->maximum(), 100);

        // The debug controls are locked until "Enable Debug"; locking them
        // again clears the boxes and checks USB programming.
        for (QWidget* c :
             std::initializer_list<QWidget*>{w.BtnEnable, w.ChkSimulate, w.ChkLog, w.ChkUSBProg,
                                             w.ChkDebug, w.ChkTrace, w.BtnNext}) {
            QVERIFY(!c->isEnabled());
        }
        QVERIFY(w.ChkUSBProg->isChecked());
        enableDebug(app);
        QCOMPARE(w.BtnDbgEnable->text(), "Disable Debug");
        QVERIFY(w.ChkSimulate->isEnabled() && w.BtnEnable->isEnabled());
        w.ChkSimulate->setChecked(true);
        w.ChkTrace->setChecked(true);
        w.ChkUSBProg->setChecked(false);
        enableDebug(app);
        QCOMPARE(w.BtnDbgEnable->text(), "Enable Debug");
        QVERIFY(!w.ChkSimulate->isChecked() && !w.ChkTrace->isChecked());
        QVERIFY(w.ChkUSBProg->isChecked() && !w.ChkSimulate->isEnabled());

        w.setGeometry(QRect(QPoint(70, 80), w.size()));
        app.exit();
        // The fields are left, top, width and height; -1 for the last two shows that no size is
        // stored for this window.
        QCOMPARE(ReadWindowPosition(app.ini(), AppWindow::JTAG), (WindowPosition{70, 80, -1, -1}));
    }

    void theStatusBarShowsTheFirmwareVersionAfterConnect() {
        SimConfig config;
        // Set before the harness is built, as the configuration is handed to its constructor.
        config.firmwareText = "FW 2.5";
        AppHarness app(config);
        app.start();
        QCOMPARE(app.child<QLabel>("StatusPanel2")->text(), "FW 2.5");
        app.child<QAction>("Disconnect")->trigger();
        QCOMPARE(app.child<QLabel>("StatusPanel2")->text(), "FIRMWARE unknown");
        app.child<QAction>("Connect")->trigger();
        QCOMPARE(app.child<QLabel>("StatusPanel2")->text(), "FW 2.5");
    }

    void readsTheDeviceIdAndTheFirmwareVersion() {
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        w.BtnDevID->click();
        QCOMPARE(lastLine(w.MemoJTAG), kIdLine);
        w.BtnFWID->click();
        const QStringList report = lines(w.MemoJTAG);
        // The last four lines are compared, blank separator included. The quoted text is 32
        // characters followed by 22 dots, 54 in all.
        QCOMPARE(report.mid(report.size() - 4),
                 (QStringList{"", kIdLine, "Read Results: Retries: 0   Errors : 0",
                              "Firmware ID : \"Tarvel firmware V1.0 (simulated)" +
                                  QString(22, '.') + "\""}));
        QVERIFY(app.dialogs.events.empty());
    }

    void opensSimulatesAndProgramsAnXsvfFile() {
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        openFile(app, "bad.bin", "");
        QCOMPARE(w.PnlStatus->text(), "Error opening file");
        QCOMPARE(app.dialogs.warnings().back(), "Wrong Extension");
        openFile(app, "fw.xsvf", xsvffixture::IdCheck());
        QCOMPARE(w.PnlStatus->text(), "fw.xsvf");
        QCOMPARE(app.dialogs.dialogs.back().filter, "XSVF file|*.xsvf");

        // A traced, logged simulation: no device traffic.
        enableDebug(app);
        w.ChkSimulate->setChecked(true);
        w.ChkTrace->setChecked(true);
        w.ChkLog->setChecked(true);
        // Logging starts after start-up, so traffic from connecting isn't counted against the
        // simulation.
        app.sim->startWriteLog();
        w.BtnProgram->click();
        QCOMPARE(w.PnlError->text(), "DONE");
        QVERIFY(app.sim->writtenBytes().empty());
        QVERIFY(w.MemoJTAG->toPlainText().startsWith("XSTATE     $00\n"));
        QVERIFY(w.MemoJTAG->toPlainText().contains("X_COMPLETE"));
        QVERIFY(app.readFile("JTAGSimFile.txt").starts_with("Start of JTAG Logging\r\n"));

        // The real play, after the question, under the device lock.
        enableDebug(app);
        // Answers are used in order: the first click is refused, the second accepted. Locking the
        // debug controls just above cleared Simulate, so both clicks ask for a real run.
        app.dialogs.answers = {false, true};
        w.BtnProgram->click();
        QVERIFY(app.sim->writtenBytes().empty());  // answered No
        bool lockedDuringPlay = false;
        // Queued before the click, the timer can set the flag only if the play processes events
        // while it runs. Otherwise it would fire after the click and the flag would stay false.
        QTimer::singleShot(0, [&] { lockedDuringPlay = app.desk->busy.IsBusy(); });
        w.BtnProgram->click();
        // One question for each of the two real attempts; the simulation before them added none.
        QCOMPARE(app.dialogs.confirmations().size(), 2u);
        QCOMPARE(w.PnlError->text(), "DONE");
        QVERIFY(lockedDuringPlay);
        QVERIFY(!app.sim->writtenBytes().empty());
        QVERIFY(!app.desk->busy.IsBusy());
        QCOMPARE(w.ProgressJTAG->value(), 0);

        // A file whose compare fails ends with the critical warning.
        openFile(app, "wrong.xsvf", xsvffixture::WrongId());
        app.dialogs.answers = {true};
        w.BtnProgram->click();
        QCOMPARE(app.dialogs.warnings().back(), "CRITICAL JTAG ERROR");
    }

    // The firmware question comes only before a run that programs the
    // device; a simulation changes nothing and just plays.
    void onlyARealRunAsksBeforeProgramming_data() {
        // Columns are declared before the rows, and their names and types must match the QFETCH
        // lines of the test that runs once per row.
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QStringList>("questions");
        QTest::newRow("programming")
            << false << QStringList{"DO YOU REALLY WANT TO CHANGE FIRMWARE?"};
        QTest::newRow("simulate only") << true << QStringList{};
    }

    void onlyARealRunAsksBeforeProgramming() {
        QFETCH(bool, simulate);
        QFETCH(QStringList, questions);
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        openFile(app, "fw.xsvf", xsvffixture::IdCheck());
        enableDebug(app);
        w.ChkSimulate->setChecked(simulate);
        app.sim->startWriteLog();
        // Given in both rows; the simulated run asks nothing and leaves it unused.
        app.dialogs.answers = {true};
        w.BtnProgram->click();
        QStringList asked;
        for (const std::string& text : app.dialogs.confirmations())
            asked << QString::fromStdString(text);
        QCOMPARE(asked, questions);
        QCOMPARE(w.PnlError->text(), "DONE");
        // The log must be empty exactly when simulating: the programming row needs written bytes,
        // the simulated row none.
        QCOMPARE(app.sim->writtenBytes().empty(), simulate);
    }

    void exitAndCloseAreRefusedWhileProgramming() {
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        w.show();
        openFile(app, "fw.xsvf", xsvffixture::IdCheck());
        // Starts as true, the opposite of the expected result, so the test fails if the timer
        // never runs during the play.
        bool stopEnabled = true;
        QTimer::singleShot(0, [&] {
            stopEnabled = w.BtnStop->isEnabled();
            app.child<QAction>("MainExit")->trigger();
            w.close();
        });
        app.dialogs.answers = {true};
        w.BtnProgram->click();
        QCOMPARE(w.PnlError->text(), "DONE");
        QVERIFY(!stopEnabled);
        // One warning comes from the exit action and one from closing the window; both are refused
        // and both windows stay visible.
        QCOMPARE(app.dialogs.warnings(), (std::vector<std::string>{"CPLD programming running",
                                                                   "CPLD programming running"}));
        QVERIFY(app.window->isVisible());
        QVERIFY(w.isVisible());
    }

    void stopEndsASimulation() {
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        openFile(app, "fw.xsvf", xsvffixture::IdCheck());
        enableDebug(app);
        w.ChkSimulate->setChecked(true);
        // Starts as false because here Stop must be enabled, unlike in a real programming run.
        bool stopEnabled = false;
        QTimer::singleShot(0, [&] {
            stopEnabled = w.BtnStop->isEnabled();
            w.BtnStop->click();
        });
        w.BtnProgram->click();
        QVERIFY(stopEnabled);
        QCOMPARE(w.PnlError->text(), "STOPPED");
        QVERIFY(!w.BtnStop->isEnabled());
        QVERIFY(w.BtnProgram->isEnabled());
    }

    void enabledJtagModeHoldsTheDeviceUntilSwitchedOff() {
        AppHarness app;
        app.start();
        JtagWindow& w = *app.jtag();
        enableDebug(app);
        w.BtnEnable->click();
        QCOMPARE(w.BtnEnable->text(), "Disable JTAG");
        QVERIFY(app.desk->busy.IsBusy());
        QVERIFY(!app.child<QPushButton>("BtnUpload")->isEnabled());
        // The window's own reads still run.
        w.BtnDevID->click();
        // The read succeeds although the busy lock is held, since the window itself holds it.
        QCOMPARE(lastLine(w.MemoJTAG), kIdLine);
        // Locking the debug controls switches the mode off.
        enableDebug(app);
        QCOMPARE(w.BtnEnable->text(), "Enable JTAG");
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(app.child<QPushButton>("BtnUpload")->isEnabled());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(JtagWindowTest)
#include "JtagWindowTest.moc"
