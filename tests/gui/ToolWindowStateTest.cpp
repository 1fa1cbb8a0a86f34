#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "AppHarness.h"
#include "prefs/WindowPositions.h"

namespace {

// A tool window and the keys of section "WindowsPositions" it keeps its place
// under; the lister and the I/O handler keep their size too.
struct PlacedWindow {
    const char* keys;
    bool withSize;
    QWidget* (*pick)(AppHarness&);
};

constexpr PlacedWindow kPlacedWindows[] = {
    {"Pref", false, [](AppHarness& a) -> QWidget* { return a.preferences(); }},
    {"BitBang", false, [](AppHarness& a) -> QWidget* { return a.bitBang(); }},
    {"MemEdit", false, [](AppHarness& a) -> QWidget* { return a.memEdit(); }},
    {"JTAG", false, [](AppHarness& a) -> QWidget* { return a.jtag(); }},
    {"Tester", false, [](AppHarness& a) -> QWidget* { return a.tester(); }},
    {"Lister", true, [](AppHarness& a) -> QWidget* { return a.lister(); }},
    {"IOHandler", true, [](AppHarness& a) -> QWidget* { return a.ioHandler(); }},
};

// A device control of a tool window and, where it has one, the control that
// ends the window's own work, which never waits for the lock.
struct LockedControls {
    QWidget* (*pick)(AppHarness&);
    const char* device;
    const char* stays;
};

constexpr LockedControls kLockedControls[] = {
    {[](AppHarness& a) -> QWidget* { return a.bitBang(); }, "BtnRefresh", nullptr},
    {[](AppHarness& a) -> QWidget* { return a.bitBang(); }, "BtnContIn", nullptr},
    {[](AppHarness& a) -> QWidget* { return a.memEdit(); }, "BtnRead", nullptr},
    {[](AppHarness& a) -> QWidget* { return a.memEdit(); }, "BtnWrite", nullptr},
    {[](AppHarness& a) -> QWidget* { return a.tester(); }, "BtnSRAM", "BtnSTOP"},
    {[](AppHarness& a) -> QWidget* { return a.ioHandler(); }, "BtnContRead", "BtnStop"},
    {[](AppHarness& a) -> QWidget* { return a.jtag(); }, "BtnDevID", "BtnOpen"},
};

}  // namespace

// What tool windows leave behind: the device lock when they close, their
// place in the INI file across starts, and the questions before work that
// destroys memory contents.
class ToolWindowStateTest : public QObject {
    Q_OBJECT

  private:
    static bool deviceControlsEnabled(AppHarness& app) {
        return app.child<QPushButton>("BtnUpload")->isEnabled();
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  private slots:
    // A continuous mode holds the device lock between timer ticks; closing its
    // window, or the main window's Stop, ends it and frees the device.
    void closingABitBangModeFreesTheDevice_data() {
        QTest::addColumn<bool>("byMainStop");
        QTest::newRow("window closed") << false;
        QTest::newRow("main Stop") << true;
    }
    void closingABitBangModeFreesTheDevice() {
        QFETCH(bool, byMainStop);
        AppHarness app;
        app.start();
        BitBangWindow& bitBang = *app.bitBang();
        app.child<QAction>("MainBitBang")->trigger();
        QTest::mouseClick(bitBang.BtnContIn, Qt::LeftButton);
        QVERIFY(bitBang.TmrIO->isActive());
        QVERIFY(app.desk->busy.IsBusy());
        QVERIFY(!deviceControlsEnabled(app));

        if (byMainStop) {
            QTest::mouseClick(app.child<QPushButton>("BtnStop"), Qt::LeftButton);
        } else {
            bitBang.close();
        }
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(deviceControlsEnabled(app));
        QTRY_VERIFY(!bitBang.TmrIO->isActive());
        QCOMPARE(bitBang.BtnContIn->text(), "CONT");
    }

    void closingTheIoHandlerEndsItsReceiveLoop() {
        AppHarness app;
        app.start();
        IoHandlerWindow& io = *app.ioHandler();
        app.child<QAction>("MainIOHandler")->trigger();
        bool busyWhileWaiting = false;
        QTimer::singleShot(50, &io, [&] {
            busyWhileWaiting = app.desk->busy.IsBusy();
            io.close();
        });
        QTest::mouseClick(io.BtnContRead, Qt::LeftButton);  // returns once the loop ended
        QVERIFY(busyWhileWaiting);
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(deviceControlsEnabled(app));
    }

    // Exit while another window's continuous mode runs: the question, then
    // the mode ends and the program goes.
    void exitDuringAContinuousModeCloses() {
        AppHarness app;
        app.start();
        app.child<QAction>("MainBitBang")->trigger();
        QTest::mouseClick(app.bitBang()->BtnContIn, Qt::LeftButton);
        app.dialogs.answers = {true};
        app.window->close();
        QCOMPARE(app.dialogs.confirmations(),
                 std::vector<std::string>{"Tarvel operation running. Stop it and exit?"});
        QVERIFY(!app.desk->busy.IsBusy());
        QTRY_VERIFY(!app.window->isVisible());
    }

    // A window never shown keeps no place, so it opens centred on the next
    // start too; a shown window opens where it was, start after start.
    void placesSurviveRestartsWithoutDrift() {
        AppHarness app;
        app.start();
        app.exit();
        for (const char* key : {"TesterTop", "BitBangLeft", "IOHandlerWidth", "ListerHeight"}) {
            QCOMPARE(app.ini().ReadInteger(kSectionWindowsPositions, key, -7), -7);
        }

        const QPoint place = available().topLeft() + QPoint(30, 60);
        for (int run = 0; run < 3; ++run) {
            app.start();
            app.child<QAction>("MainBitBang")->trigger();
            app.child<QAction>("MainTester")->trigger();
            if (run == 0) {
                app.bitBang()->setGeometry(QRect(place, app.bitBang()->size()));
                const QPoint offset =
                    app.tester()->frameGeometry().center() - app.window->frameGeometry().center();
                QVERIFY(offset.manhattanLength() <= 2);
            } else {
                QCOMPARE(app.bitBang()->geometry().topLeft(), place);
            }
            app.tester()->hide();
            app.exit();
        }
    }

    // Every tool window stores its place under its own keys when it goes and
    // opens there on the next start.
    void everyToolWindowKeepsItsPlaceUnderItsKeys_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < static_cast<int>(std::size(kPlacedWindows)); ++row) {
            QTest::newRow(kPlacedWindows[row].keys) << row;
        }
    }
    void everyToolWindowKeepsItsPlaceUnderItsKeys() {
        QFETCH(int, row);
        const PlacedWindow& placed = kPlacedWindows[row];
        AppHarness app;
        app.start();
        QWidget* window = placed.pick(app);
        window->show();
        // Off the default place, and where the whole window fits the screen.
        const int room = available().width() - window->frameGeometry().width();
        const QPoint place = available().topLeft() + QPoint(std::clamp(room / 2, 0, 40), 70);
        const QSize size =
            window->minimumSizeHint().expandedTo(window->minimumSize()) + QSize(12, 8);
        window->setGeometry(QRect(place, placed.withSize ? size : window->size()));
        const QRect left = window->geometry();
        app.exit();

        const IniFile ini = app.ini();
        const auto key = [&](const char* part) {
            return ini.ReadInteger(kSectionWindowsPositions, std::string(placed.keys) + part, -7);
        };
        QCOMPARE(key("Left"), place.x());
        QCOMPARE(key("Top"), place.y());
        QCOMPARE(key("Width"), placed.withSize ? left.width() : -7);
        QCOMPARE(key("Height"), placed.withSize ? left.height() : -7);

        app.start();
        window = placed.pick(app);
        window->show();
        QCOMPARE(window->geometry().topLeft(), place);
        if (placed.withSize) QCOMPARE(window->size(), left.size());
    }

    // Work another window or a command started holds the one lock: every
    // tool window greys its device controls meanwhile (a button that ends
    // its own work stays) and gives them back when the lock is released.
    // A mode the BitBang window keeps holds the lock too, and its own
    // controls stay so the mode can be ended.
    void otherWorkGreysEveryToolWindowsDeviceControls() {
        AppHarness app;
        app.start();
        QTest::mouseClick(app.memEdit()->BtnRead, Qt::LeftButton);  // words to write back
        const auto control = [&app](const LockedControls& row, const char* name) {
            return row.pick(app)->findChild<QWidget*>(name);
        };
        for (const LockedControls& row : kLockedControls) {
            QVERIFY2(control(row, row.device)->isEnabled(), row.device);
        }
        {
            const DeviceBusy::Hold otherWork = app.desk->busy.TryAcquire();
            QVERIFY(otherWork);
            for (const LockedControls& row : kLockedControls) {
                QVERIFY2(!control(row, row.device)->isEnabled(), row.device);
                if (row.stays != nullptr) QVERIFY2(control(row, row.stays)->isEnabled(), row.stays);
            }
        }
        for (const LockedControls& row : kLockedControls) {
            QVERIFY2(control(row, row.device)->isEnabled(), row.device);
        }

        QTest::mouseClick(app.bitBang()->BtnContIn, Qt::LeftButton);
        QVERIFY(app.desk->busy.IsBusy());
        QVERIFY(app.bitBang()->BtnContIn->isEnabled());
        QVERIFY(app.bitBang()->BtnRefresh->isEnabled());
        QVERIFY(!app.memEdit()->BtnRead->isEnabled());
        QTest::mouseClick(app.bitBang()->BtnContIn, Qt::LeftButton);
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(app.memEdit()->BtnRead->isEnabled());
    }

    // Stored places from a damaged or foreign INI file: every window still
    // fits on the screen with its title bar reachable.
    void extremeStoredGeometryIsFittedToTheScreen() {
        AppHarness app;
        app.writeIni(
            "[WindowsPositions]\r\nROMHandlerTop=-100\r\nROMHandlerLeft=-5000\r\n"
            "ROMHandlerWidth=99999999\r\nROMHandlerHeight=5000000\r\n"
            "IOHandlerTop=0\r\nIOHandlerLeft=0\r\nIOHandlerWidth=0\r\nIOHandlerHeight=0\r\n"
            "ListerTop=900000\r\nListerLeft=900000\r\nListerWidth=-40\r\nListerHeight=70\r\n"
            "BitBangTop=-3000\r\nBitBangLeft=4000000\r\n");
        app.start();
        app.child<QAction>("MainBitBang")->trigger();
        app.child<QAction>("MainIOHandler")->trigger();
        app.lister()->show();
        for (QWidget* window : std::initializer_list<QWidget*>{app.window.get(), app.bitBang(),
                                                               app.ioHandler(), app.lister()}) {
            const QRect place = window->geometry();
            QVERIFY2(available().contains(place),
                     qPrintable(window->objectName() + QString(" at %1,%2 %3x%4 in %5x%6")
                                                           .arg(place.x())
                                                           .arg(place.y())
                                                           .arg(place.width())
                                                           .arg(place.height())
                                                           .arg(available().width())
                                                           .arg(available().height())));
            QVERIFY2(place.width() >= window->minimumSizeHint().width() &&
                         place.height() >= window->minimumSizeHint().height(),
                     qPrintable(window->objectName()));
        }
    }

    // Memory tests that fill ask first, default No; answered No nothing runs.
    void testerFillAsksFirst() {
        AppHarness app;
        app.start();
        app.child<QAction>("MainTester")->trigger();
        app.sim->setSram(0x10, 0x1234);
        app.dialogs.answers = {false};
        QTest::mouseClick(app.tester()->BtnSRAM, Qt::LeftButton);
        const ScriptedUi::Event* question = app.dialogs.last(ScriptedUi::Event::Confirm);
        QVERIFY(question != nullptr);
        QCOMPARE(question->text, "ALL MEMORY WILL BE ERASED WITH FILL TESTS!");
        QCOMPARE(question->defaultAnswer, UiPort::Default::No);
        QCOMPARE(app.sim->sram(0x10), 0x1234);
    }

    // The backup proposes a new dated name, and a backup that was stopped
    // names no file anywhere.
    void backupNamesItsFileOnlyOnceWritten() {
        AppHarness app;
        app.start();
        const std::string before = app.window->windowTitle().toStdString();
        app.dialogs.fileNames.push_back(app.path("stopped.mod"));
        // Stop is pressed while the backup reads its first pages.
        QTimer::singleShot(0, app.window.get(), [&app] { app.window->StopClick(); });
        QTest::mouseClick(app.child<QPushButton>("BtnBackup"), Qt::LeftButton);
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "STOPPED");
        QVERIFY(app.dialogs.dialogs.back().fileName.starts_with("backup-"));
        QVERIFY(app.dialogs.dialogs.back().fileName.ends_with(".mod"));
        QVERIFY(!QFile::exists(QString::fromStdString(app.path("stopped.mod"))));
        QVERIFY(!app.window->windowTitle().contains("stopped"));
        QCOMPARE(app.window->windowTitle().toStdString(), before);
        QVERIFY(!app.child<QLabel>("PnlFilename")->text().contains("stopped"));
    }

    // Every window listens to the one lock: work the main window started
    // greys the JTAG window's device controls (its file button stays) until
    // the work ends, however it ends.
    void workOfAnotherWindowGreysTheJtagControls_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("done") << "done";
        QTest::newRow("failed") << "failed";
        QTest::newRow("stopped") << "stopped";
    }
    void workOfAnotherWindowGreysTheJtagControls() {
        QFETCH(QString, ending);
        AppHarness app;
        app.start();
        app.child<QAction>("MainCPLDUpgrade")->trigger();
        JtagWindow& jtag = *app.jtag();
        QVERIFY(jtag.BtnDevID->isEnabled());
        app.window->model().handler.CurrentRom.fill(0x155);
        // Replies come late, so the upload lets events through for a while.
        app.sim->faults().replyDelayMs = 30;
        bool greyed = false;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks != 3) return;
            greyed = !jtag.BtnDevID->isEnabled() && !jtag.BtnProgram->isEnabled() &&
                     !jtag.GrpDebug->isEnabled() && jtag.BtnOpen->isEnabled();
            if (ending == "stopped") app.window->StopClick();
            if (ending == "failed") app.sim->faults().silent = true;
        });
        timer.start();
        app.child<QPushButton>("BtnUpload")->click();
        timer.stop();

        QVERIFY(ticks >= 3);
        QVERIFY(greyed);
        const QString status = app.child<QLabel>("PnlStatus")->text();
        if (ending == "done") QCOMPARE(status, "PROGRAMMING DONE");
        if (ending == "stopped") QCOMPARE(status, "STOPPED");
        if (ending == "failed") QVERIFY(!status.contains("DONE"));
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(jtag.BtnDevID->isEnabled());
        QVERIFY(jtag.BtnProgram->isEnabled());
        QVERIFY(jtag.GrpDebug->isEnabled());
    }
};

QTEST_MAIN(ToolWindowStateTest)
#include "ToolWindowStateTest.moc"
