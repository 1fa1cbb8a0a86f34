/*
 * These GUI tests drive the preferences window of a started application through simulated typing
 * and clicks, then compare what reached four places: the window's own labels, the INI file, the
 * settings in memory and the simulated device. Each test builds its own AppHarness, so no state
 * passes from one test to another. An INI text has to be written before start(), and the file is
 * read back only after OK, Apply or exit has stored it. Restart tests call exit() and start() on
 * the same harness.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "AppHarness.h"
#include "WindowPlacement.h"
#include "prefs/WindowPositions.h"

// Qt Test runs the private slots as tests, so the helpers sit in a plain private section to stay
// out of the run.
class PreferencesTest : public QObject {
    Q_OBJECT

  private:
    // Replaces the whole text of a field the way a user would, with key events rather than
    // setText.
    static void type(QLineEdit* edit, const QString& keys) {
        edit->selectAll();
        // keyClicks with an empty string sends nothing and would leave the old text in place, so
        // an empty entry is made by deleting the selection.
        if (keys.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, keys);
        }
    }

    // A failed QVERIFY returns only from the function it stands in, so after a failure here the
    // calling test still runs on.
    static void openPreferences(AppHarness& app) {
        app.child<QAction>("MainPreferences")->trigger();
        QVERIFY(app.preferences()->isVisible());
    }

  private slots:
    // Qt Test pairs this with rateLabels by the _data suffix and runs that test once per row. The
    // valid rows follow 6 mbit/s divided by the entry plus one: 16 gives 6000 / 17 = 352.94
    // kbit/s.
    void rateLabels_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("fastest") << "0"
                                 << " 6.00 mbit/s";
        // 6 / (5 + 1) is exactly 1 mbit/s, which is still shown in kbit/s; the larger unit starts
        // above this value.
        QTest::newRow("rate of exactly 1") << "5"
                                           << "1000.00 kbit/s";
        QTest::newRow("default") << "16"
                                 << "352.94 kbit/s";
        // The largest accepted divisor: 6000000 / 65354 = 91.81 bit/s. One more is refused in the
        // next row.
        QTest::newRow("slowest") << "65353"
                                 << "91.81 bit/s";
        QTest::newRow("above 65353") << "65354"
                                     << "wrong value";
        QTest::newRow("negative") << "-1"
                                  << "wrong value";
        QTest::newRow("not a number") << "abc"
                                      << "wrong value";
    }

    void rateLabels() {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        AppHarness app;
        app.start();
        openPreferences(app);
        const struct {
            const char* edit;
            const char* label;
        } pairs[] = {{"EdtCommSpeed", "LblMPSSE"}, {"EdtJTAGSpeed", "LblJTAG"}};
        // Both speed fields have to turn the same entry into the same label.
        for (const auto& pair : pairs) {
            type(app.child<QLineEdit>(pair.edit), typed);
            QCOMPARE(app.child<QLabel>(pair.label)->text(), label);
        }
    }

    void showReadsTheFileAndOkStoresWhatTheWindowAccepts() {
        AppHarness app;
        app.writeIni("[Communication]\nCommSpeed=65400\nBlocksize=100\nUSBTimeOut=700\n");
        app.start();
        // Start hands the stored divisor to the device as it is, although the window refuses 65400
        // as above 65353.
        QCOMPARE(app.sim->clockDivisor(), 65400);
        openPreferences(app);

        QCOMPARE(app.child<QLineEdit>("EdtCommSpeed")->text(), "65400");
        QCOMPARE(app.child<QLabel>("LblMPSSE")->text(), "wrong value");
        // The file has no JTAG speed, so the default of 20 applies: 6000 / 21 = 285.71 kbit/s.
        QCOMPARE(app.child<QLabel>("LblJTAG")->text(), "285.71 kbit/s");
        // 100 is not kept as a block size; the list shows 256 words, and OK stores 256.
        QCOMPARE(app.child<QComboBox>("CmbBlockSize")->currentText(), "256 words");
        QCOMPARE(app.child<QLineEdit>("EdtUSBTO")->text(), "700");
        QCOMPARE(app.child<QLineEdit>("EdtALLTO")->text(), "60000");

        QTest::mouseClick(app.child<QPushButton>("BtnOK"), Qt::LeftButton);

        QVERIFY(!app.preferences()->isVisible());
        const IniFile ini = app.ini();
        // OK replaces the refused 65400 with the default 16, while the valid time-out of 700 is
        // kept.
        QCOMPARE(ini.ReadInteger("Communication", "CommSpeed", -1), 16);
        QCOMPARE(ini.ReadInteger("Communication", "Blocksize", -1), 256);
        QCOMPARE(ini.ReadInteger("Communication", "USBTimeOut", -1), 700);
        // This key was not in the file written above. The fallback of -1 would show if OK stored
        // only the keys it had found.
        QCOMPARE(ini.ReadInteger("Disassembler", "SkipNOPS", -1), 1);
    }

    void theChosenTarvelAndTheTrafficLogAreStoredAndTheChoiceConnects() {
        SimConfig two;
        two.attached = {{"Tarvel A", "TV01A"}, {"Tarvel A", "TV02A"}};
        AppHarness app(two);
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");  // an older file: no new keys
        app.start();
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "Several Tarvels found");
        QCOMPARE(app.dialogs.warnings().size(), 1u);
        QVERIFY(app.dialogs.warnings()[0].starts_with(
            "2 Tarvels found: Tarvel A S/N TV01A, Tarvel A S/N TV02A; none is used. Choose one "
            "under Preferences (Tarvel S/N)"));
        // With two devices attached and no serial number chosen, neither is opened.
        QVERIFY(!app.sim->isOpen());

        openPreferences(app);
        QCOMPARE(app.child<QLineEdit>("EdtTarvelSerial")->text(), "");
        QVERIFY(!app.child<QCheckBox>("ChkTrafficLog")->isChecked());
        // The blanks around the entry are dropped before it is stored, and the shorter TV02 is
        // enough to select TV02A.
        type(app.child<QLineEdit>("EdtTarvelSerial"), " TV02 ");
        app.child<QCheckBox>("ChkTrafficLog")->setChecked(true);
        QTest::mouseClick(app.child<QPushButton>("BtnOK"), Qt::LeftButton);
        const IniFile ini = app.ini();
        QCOMPARE(ini.ReadString("Communication", "TarvelSerial", "?"), "TV02");
        QCOMPARE(ini.ReadInteger("Communication", "TrafficLog", -1), 1);

        app.child<QAction>("Connect")->trigger();
        // Index 1 is the second entry of the attached list, counted from zero.
        QCOMPARE(app.sim->openedDevice(), 1);
        QCOMPARE(app.child<QLabel>("StatusPanel1")->text(), "S/N: TV02A");
    }

    void applyStoresDefaultsForRefusedEntriesAndReopensTheDevice() {
        AppHarness app;
        app.writeIni("[Communication]\nCommSpeed=30\n");
        app.start();
        // A start value other than the default 16 lets the later check prove that Apply set the
        // device up again.
        QCOMPARE(app.sim->clockDivisor(), 30);
        openPreferences(app);

        type(app.child<QLineEdit>("EdtCommSpeed"), "abc");
        type(app.child<QLineEdit>("EdtJTAGSpeed"), "99999");
        type(app.child<QLineEdit>("EdtUSBTO"), "");
        type(app.child<QLineEdit>("EdtFLASHTO"), "0");
        type(app.child<QLineEdit>("EdtSecTO"), "250ms");
        type(app.child<QLineEdit>("EdtALLTO"), "x");
        app.child<QCheckBox>("ChkSRAMDefault")->setChecked(false);
        app.child<QCheckBox>("ChkComments")->setChecked(false);
        QVERIFY(app.child<QCheckBox>("ChkFastTransfers")->isChecked());
        // The running protocol is checked before and after Apply, so the change is seen in the
        // live link and not only in the file.
        QVERIFY(app.desk->link.protocol.FastTransfers());
        app.child<QCheckBox>("ChkFastTransfers")->setChecked(false);

        QTest::mouseClick(app.child<QPushButton>("BtnApply"), Qt::LeftButton);
        QVERIFY(!app.desk->link.protocol.FastTransfers());

        const IniFile ini = app.ini();
        const struct {
            const char* section;
            const char* key;
            int value;
        } stored[] = {
            {"Communication", "CommSpeed", 16},      {"Communication", "JTAGSpeed", 20},
            {"Communication", "USBTimeOut", 1000},   {"Communication", "FLASHTimeout", 1000},
            {"Communication", "SectorTimeout", 250}, {"Communication", "EraseAllTimeout", 60000},
            {"UserInterface", "MemoryTypeSRAM", 0},  {"Disassembler", "Comments", 0},
            {"Communication", "FastTransfers", 0},
        };
        // Unusable entries end up as defaults: abc as 16, 99999 as 20, and both the empty field
        // and 0 as 1000. The entry 250ms is stored as 250.
        for (const auto& entry : stored) {
            QCOMPARE(ini.ReadInteger(entry.section, entry.key, -1), entry.value);
        }
        QCOMPARE(app.sim->clockDivisor(), 16);  // closed, opened and set up again
        QVERIFY(app.sim->isOpen());
        QCOMPARE(app.child<QLabel>("StatusPanel0")->text(), "Tarvel CONNECTED");
        // Apply leaves the window open, where OK and Cancel hide it.
        QVERIFY(app.preferences()->isVisible());

        // The main window follows at once, and the next start selects FLASH too.
        QVERIFY(app.child<QRadioButton>("RadioFLASH")->isChecked());
        QCOMPARE(app.child<QLabel>("PnlMemType")->text(), "FLASH");
        // The restart makes the application take its choices from the stored file instead of from
        // memory.
        app.exit();
        app.start();
        QVERIFY(app.child<QRadioButton>("RadioFLASH")->isChecked());
        QVERIFY(!app.settings.Comments);
    }

    void applyReportsASettingsFileThatCannotBeWritten() {
        AppHarness app;
        app.start();
        openPreferences(app);
        // A folder in the settings file's place: the file can be neither read
        // back nor replaced.
        QFile::remove(QString::fromStdString(app.iniPath));
        // mkdir fails while a file of that name exists, so this check also covers the removal
        // above, whose result is ignored.
        QVERIFY(QDir().mkdir(QString::fromStdString(app.iniPath)));

        QTest::mouseClick(app.child<QPushButton>("BtnApply"), Qt::LeftButton);
        const std::vector<std::string> errors = app.dialogs.errors();
        // One failed Apply gives exactly one error, and its text names the path.
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY(errors[0].find(app.iniPath) != std::string::npos);
    }

    void cancelReturnsToTheFile() {
        AppHarness app;
        app.start();
        openPreferences(app);
        app.child<QCheckBox>("ChkComments")->setChecked(false);
        type(app.child<QLineEdit>("EdtUSBTO"), "5");

        QTest::mouseClick(app.child<QPushButton>("BtnCancel"), Qt::LeftButton);

        QVERIFY(!app.preferences()->isVisible());
        QVERIFY(app.settings.Comments);
        QCOMPARE(app.settings.USBTimeOut, 1000);
        // Opening the window again shows that the discarded entries do not linger in its controls
        // either.
        openPreferences(app);
        QVERIFY(app.child<QCheckBox>("ChkComments")->isChecked());
        QCOMPARE(app.child<QLineEdit>("EdtUSBTO")->text(), "1000");
    }

    void positionsSurviveANormalExit() {
        AppHarness app;
        app.start();
        // Places are the contents' corners and sizes, whatever frame the
        // window system draws around them.
        app.window->setGeometry(40, 50, 760, 620);
        // Read back rather than assumed, because the window may enforce a minimum larger than the
        // 760 by 620 asked for.
        const QRect placed = app.window->geometry();  // at least the minimum size
        openPreferences(app);
        // Only the corner moves; the size is passed back unchanged.
        app.preferences()->setGeometry(QRect(QPoint(120, 130), app.preferences()->size()));
        app.exit();

        const IniFile ini = app.ini();
        QCOMPARE(ReadWindowPosition(ini, AppWindow::ROMHandler),
                 (WindowPosition{40, 50, placed.width(), placed.height()}));
        // The preferences window keeps its corner but no size, which reads back as -1 for width
        // and height.
        QCOMPARE(ReadWindowPosition(ini, AppWindow::Pref), (WindowPosition{120, 130, -1, -1}));

        app.start();
        // Back where it was, as far as the screen has room for it and its
        // frame.
        const QRect fitted = FitToScreen(placed, app.window->minimumSize());
        QCOMPARE(app.window->size(), fitted.size());
        // manhattanLength adds the horizontal and vertical distance, so an offset of 2 and 2
        // passes while 3 and 2 does not.
        QVERIFY((app.window->geometry().topLeft() - fitted.topLeft()).manhattanLength() <= 4);
        // frameGeometry includes the title bar and borders, so these must fit the screen as well
        // as the contents.
        QVERIFY(app.window->screen()->availableGeometry().contains(app.window->frameGeometry()));
        QCOMPARE(app.preferences()->geometry().topLeft(), QPoint(120, 130));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
