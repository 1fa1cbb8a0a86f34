/*
 * Runs the main window against a simulated Tarvel device and checks what the widgets, the
 * simulated memory and the files on disk show afterwards. A test that needs the window builds its
 * own AppHarness, starts it, and then finds widgets by object name, so renaming a widget breaks
 * the tests that look it up. Settings and command line files have to be in place before start(),
 * while file names for a dialog have to be queued before the action that opens it. The helpers at
 * the top build ROM bytes, predict the free page and time the first paint.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../unit/ModTestFiles.h"
#include "AppHarness.h"
#include "ListingView.h"
#include "QtUiPort.h"
#include "SignalCloser.h"
#include "UpDownEdit.h"
#include "model/RomAnalysis.h"
#include "model/RomImage.h"

namespace {

QString text(const QLabel* label) {
    return label->text();
}

// An 8 KB .rom file: XROM 12, two functions, the rest counting words.
std::string romFileBytes() {
    RomImage image{};
    // The words count up and wrap after ten bits: word 1023 is 1023, word 1024 is 0 again, word
    // 2000 is 976.
    for (std::uint32_t k = 0; k < RomWords; ++k) image[k] = k & 0x3FF;
    image[0] = 12;
    image[1] = 2;
    std::string bytes;
    for (std::uint16_t word : image) {
        // High byte first, so the word 0x0155 becomes the bytes 01 55. imageOf() reads them back
        // in the same order.
        bytes += static_cast<char>(word >> 8);
        bytes += static_cast<char>(word & 0xFF);
    }
    return bytes;
}

// The first SRAM page whose head holds no HP-41 word, as the free-page search
// judges it.
int firstFreeSramPage(const SimulatedTarvel& sim) {
    // Pages are tried from 0 upwards and the first free one wins. When none is free the result is
    // -1, which callers check before using it as a page number.
    for (int page = 0; page <= MaxSramRom; ++page) {
        bool free = true;
        for (std::uint32_t k = 0; k < PageHeadWords; ++k) {
            // One word that fits in ten bits is enough to make the page taken: 0x3FF marks it as
            // used, 0x400 does not.
            if (sim.sram(RomAddress(page) + k) < 0x400) free = false;
        }
        if (free) return page;
    }
    return -1;
}

// Turns the bytes of a .rom file back into words, for comparing with device memory. The string
// must hold at least two bytes for each of the RomWords words, since the index is not checked.
RomImage imageOf(const std::string& bytes) {
    RomImage image{};
    for (std::uint32_t k = 0; k < RomWords; ++k) {
        // The casts to unsigned char keep a byte such as 0xAB from becoming negative where char is
        // signed, which would set the upper bits of the word.
        image[k] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * k]) << 8 |
                                              static_cast<unsigned char>(bytes[2 * k + 1]));
    }
    return image;
}

// Notes the first paint of any widget in a window of type W: when it came,
// counted from construction, and whatever `note` records then.
template <class W>
class FirstPaint : public QObject {
  public:
    // The filter sits on the application object and so sees the events of its widgets, whichever
    // window they are in. Build this after QApplication exists and before the window is shown, or
    // the first paint is missed.
    explicit FirstPaint(std::function<void()> note) : note_(std::move(note)) {
        qApp->installEventFilter(this);
        timer_.start();
    }
    // The filter goes before note_ is destroyed, so no later event can call a function whose
    // captured locals are gone.
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    // ms_ stays at -1 until the first matching paint, so it serves as the "seen" flag as well as
    // the time.
    bool seen() const { return ms_ >= 0; }
    double ms() const { return ms_; }

  protected:
    // Runs before the widget itself handles the event, so note_ records the state as it was when
    // the first paint was about to happen.
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto* widget = qobject_cast<const QWidget*>(object);
        // dynamic_cast is used because W may be a plain local struct without Q_OBJECT, which
        // qobject_cast would not accept. The ms_ test lets only the first paint through.
        if (event->type() == QEvent::Paint && ms_ < 0 && widget &&
            dynamic_cast<const W*>(widget->window())) {
            // Nanoseconds to milliseconds: 2500000 becomes 2.5. It is set before note_ runs, so a
            // paint caused by note_ would not be recorded as a second first one.
            ms_ = timer_.nsecsElapsed() / 1e6;
            note_();
        }
        // False passes the event on to its receiver, so watching does not keep the window from
        // painting.
        return false;
    }

  private:
    std::function<void()> note_;
    QElapsedTimer timer_;
    double ms_ = -1;
};

}  // namespace

// Qt Test runs each private slot as one test. A slot whose name ends in _data only fills the table
// for the slot of the same name without the ending, which then runs once for each row.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Replaces the number field's text by typing, as the person does.
    static void type(QLineEdit* edit, const QString& keys) {
        // Selecting everything first makes the first accepted key replace the old text. If the
        // field refuses that key, the old text stays.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

    // Starts with "Auto" off, so the number field is the person's to type in.
    static void startWithoutAuto(AppHarness& app) {
        // The file has to be written before start(), so that the setting is there when the window
        // comes up.
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        app.start();
    }

    static void selectMemory(AppHarness& app, const char* radio) {
        QTest::mouseClick(app.child<QRadioButton>(radio), Qt::LeftButton);
    }

  private slots:
    // The order of the panel texts matters: entry i is compared with the label StatusPanel
    // followed by i.
    void firstStart_data() {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("panels");
        QTest::newRow("device") << true << "OK"
                                << QStringList{"Tarvel CONNECTED", "S/N: TV000001",
                                               "Tarvel firmware V1.0 (simulated)", "TOP BOOT FLASH",
                                               "1024K Words SRAM"};
        QTest::newRow("no device")
            << false << "No Tarvel found"
            << QStringList{"Tarvel DISCONNECTED", "S/N: unknown", "FIRMWARE unknown",
                           "FLASH TYPE unknown", "SRAM SIZE unknown"};
    }

    void firstStart() {
        QFETCH(bool, attached);
        QFETCH(QString, status);
        QFETCH(QStringList, panels);
        SimConfig config;
        // With nothing attached the simulation has no device to find, which gives the second row
        // its "No Tarvel found".
        if (!attached) config.attached.clear();
        AppHarness app(config);
        app.start();

        // No stored place: centred on the screen at the first-start size,
        // as far as the screen has room.
        const QRect screen = app.window->screen()->availableGeometry();
        // The order decides who wins on a small screen: the size is first cut to the screen, then
        // raised to the minimum, so the minimum holds even where the screen is smaller.
        const QSize size = MainWindow::kFirstStartSize.boundedTo(screen.size())
                               .expandedTo(MainWindow::kMinimumSize);
        QCOMPARE(app.window->size(), size);
        // The window frame, which the platform adds once the window is on
        // screen, may shift it by the frame's margins.
        const QPoint margins =
            app.window->geometry().topLeft() - app.window->frameGeometry().topLeft();
        // Integer centres round, so 2 leaves one pixel for each axis. The margins are added for
        // the frame.
        QVERIFY((app.window->geometry().center() - screen.center()).manhattanLength() <=
                2 + margins.manhattanLength());
        QVERIFY(app.child<QRadioButton>("RadioSRAM")->isChecked());
        QVERIFY(!app.child<QRadioButton>("RadioFLASH")->isChecked());
        QCOMPARE(text(app.child<QLabel>("PnlMemType")), "SRAM");
        QCOMPARE(text(app.child<QLabel>("PnlFilename")), "no open file");
        QCOMPARE(text(app.child<QLabel>("PnlStatus")), status);
        // With "Auto" on, a connected start points the top bar at a free page.
        const int page = attached ? firstFreeSramPage(*app.sim) : 0;
        QVERIFY(page >= 0);
        // Disconnected, there is no memory to search and the number is expected to be 0.
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), QString::number(page));
        // Five hexadecimal digits padded with zeros: page 5 is 5 * 4096 = 20480, shown as $05000.
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(),
                 QString("$%1").arg(page * 4096, 5, 16, QChar('0')).toUpper());
        QVERIFY(app.child<UpDownEdit>("UpDnNumber")->isEnabled());
        QCOMPARE(app.child<UpDownEdit>("UpDnNumber")->maximum(), 63);
        QCOMPARE(app.child<QTabWidget>("PageControl")->currentIndex(), 0);
        for (int i = 0; i < panels.size(); ++i) {
            QCOMPARE(text(app.child<QLabel>(QString("StatusPanel%1").arg(i).toLatin1())),
                     panels[i]);
        }
        // Connect and Disconnect are opposites, and the transfer buttons, the menu items and
        // "Auto" follow the connection.
        QCOMPARE(app.child<QAction>("Connect")->isEnabled(), !attached);
        QCOMPARE(app.child<QAction>("Disconnect")->isEnabled(), attached);
        for (const char* button : {"BtnUpload", "BtnDownload", "BtnVerify"}) {
            QCOMPARE(app.child<QPushButton>(button)->isEnabled(), attached);
        }
        for (const char* item : {"MainUpload", "MainDownload", "MainVerify"}) {
            QCOMPARE(app.child<QAction>(item)->isEnabled(), attached);
        }
        QCOMPARE(app.child<QCheckBox>("ChkAuto")->isEnabled(), attached);
        // "Auto" keeps its tick without a device; only its enabled state changes.
        QVERIFY(app.child<QCheckBox>("ChkAuto")->isChecked());
        // A missing device is reported on the panels alone, so neither row may raise a dialog.
        QVERIFY(app.dialogs.events.empty());
    }

    // The window is drawn before any device work: its first paint shows
    // "CONNECTING…" and comes before the first byte to the device. The time
    // to that paint is printed beside a minimal window's, both on this
    // machine in this run.
    void firstPaintComesBeforeTheDevice() {
        AppHarness app;
        // Starts at -1 so that a note that never ran cannot pass for "no bytes written", which is
        // 0.
        int writes = -1;
        QString status;
        bool tabsBehindMade = true;
        // Built before start(), because the first paint comes during that call. The locals it
        // captures are declared above it and so outlive it.
        const FirstPaint<MainWindow> paint([&] {
            writes = app.sim->writeCount();
            status = text(app.child<QLabel>("PnlStatus"));
            // findChild gives null for a button that does not exist yet, and that null is the
            // expected answer at this moment.
            tabsBehindMade = app.window->findChild<QPushButton*>("BtnContents") != nullptr;
        });
        app.start();
        QVERIFY(paint.seen());
        QCOMPARE(writes, 0);
        QCOMPARE(status, QString::fromUtf8("CONNECTING\u2026"));
        // The tabs behind the first are made after that paint.
        QVERIFY(!tabsBehindMade);
        // By the time start() returns, both the device work and the remaining tabs are done, so no
        // further waiting is needed here.
        QVERIFY(app.window->DeviceStarted());
        QCOMPARE(text(app.child<QLabel>("PnlStatus")), "OK");
        QVERIFY(app.window->findChild<QPushButton*>("BtnContents") != nullptr);

        // A plain QMainWindow, not the application's.
        struct Minimal : QMainWindow {};
        // Its own type keeps the two watchers apart: the cast to Minimal fails for the
        // application's window.
        Minimal minimal;
        minimal.setCentralWidget(new QLabel("minimal"));
        const FirstPaint<Minimal> minimalPaint([] {});
        minimal.show();
        // show() only asks for a paint, which arrives through the event loop, so the loop has to
        // run until the watcher has seen it.
        QVERIFY(QTest::qWaitFor([&] { return minimalPaint.seen(); }));
        // The times are printed and not compared, so a slow machine cannot fail the test.
        qInfo("first paint: main window %.1f ms after construction began, minimal window %.1f ms",
              paint.ms(), minimalPaint.ms());
    }

    // Files named on the command line open before the first paint, MOD
    // files in their tab, which is made for them.
    void commandLineFilesOpenBeforeTheFirstPaint() {
        AppHarness app;
        // Set before start(), since the files are to be open when the window first paints.
        app.commandLineFiles = {app.writeFile("three.mod", ModBytes(NumberedPages(3)))};
        app.start();
        QCOMPARE(app.child<QTabWidget>("PageControl")->currentIndex(), 3);
        QCOMPARE(text(app.child<QLabel>("PnlFilename")), "three.mod");
        // One row for each of the three pages in the file.
        QCOMPARE(app.window->findChild<QTreeWidget*>("LstMOD")->topLevelItemCount(), 3);
        QVERIFY(app.dialogs.warnings().empty());
    }

    // Checks both the panel and the simulated port: the text alone would not show that the
    // connection was really closed and opened again.
    void disconnectAndConnect() {
        AppHarness app;
        app.start();
        app.child<QAction>("Disconnect")->trigger();
        QCOMPARE(text(app.child<QLabel>("StatusPanel0")), "Tarvel DISCONNECTED");
        QVERIFY(!app.sim->isOpen());
        QVERIFY(!app.child<QCheckBox>("ChkAuto")->isEnabled());
        QVERIFY(app.child<QAction>("Connect")->isEnabled());
        QVERIFY(!app.child<QPushButton>("BtnUpload")->isEnabled());

        app.child<QAction>("Connect")->trigger();
        QCOMPARE(text(app.child<QLabel>("StatusPanel0")), "Tarvel CONNECTED");
        QVERIFY(app.sim->isOpen());
        QVERIFY(app.child<QCheckBox>("ChkAuto")->isEnabled());
    }

    // ROM pages are 4096 words apart, so 254 gives $FE000. On the Settings Registers tab the step
    // is 64 words from $FFF00, so number 3 gives $FFF00 + 3 * 64 = $FFFC0.
    void typedNumber_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("address");
        QTest::newRow("ROM above 254") << 0 << "RadioFLASH"
                                       << "300"
                                       << "254"
                                       << "$FE000";
        QTest::newRow("SR above 3") << 1 << "RadioSRAM"
                                    << "7"
                                    << "3"
                                    << "$FFFC0";
        // Typing is not held to the up-down's SRAM maximum of 63: 100 stays and gives 100 * 4096 =
        // $64000.
        QTest::newRow("SRAM typed 100") << 0 << "RadioSRAM"
                                        << "100"
                                        << "100"
                                        << "$64000";
        // The refused key leaves the 12 typed beforehand, and 12 * 4096 is $0C000.
        QTest::newRow("minus refused") << 0 << "RadioSRAM"
                                       << "-"
                                       << "12"
                                       << "$0C000";
    }

    void typedNumber() {
        QFETCH(int, tab);
        QFETCH(QString, memory);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, address);
        AppHarness app;
        startWithoutAuto(app);
        selectMemory(app, memory.toLatin1());
        auto* number = app.child<QLineEdit>("EdtROMNum");
        // A known number goes in first, on the ROM tab, so that the row with the refused key has a
        // text to keep.
        type(number, "12");
        app.child<QTabWidget>("PageControl")->setCurrentIndex(tab);

        // Typed after the tab change, so the limit that applies is that of the tab under test.
        type(number, typed);

        QCOMPARE(number->text(), shown);
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), address);
    }

    void upDownStopsAtTheMemorysHighestRom() {
        AppHarness app;
        startWithoutAuto(app);
        auto* upDown = app.child<UpDownEdit>("UpDnNumber");
        auto* number = app.child<QLineEdit>("EdtROMNum");
        type(number, "61");
        // From 61 the first two steps reach 63 and the other two change nothing; 63 * 4096 is
        // $3F000.
        for (int i = 0; i < 4; ++i) upDown->stepUp();
        QCOMPARE(number->text(), "63");
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), "$3F000");

        selectMemory(app, "RadioFLASH");
        // The same four steps in FLASH go on past 63, to 67, which shows that the limit moves with
        // the selected memory.
        for (int i = 0; i < 4; ++i) upDown->stepUp();
        QCOMPARE(number->text(), "67");
    }

    void flashToSramLimitsTheNumber() {
        AppHarness app;
        startWithoutAuto(app);
        selectMemory(app, "RadioFLASH");
        QCOMPARE(text(app.child<QLabel>("PnlMemType")), "FLASH");
        // 200 is allowed here, as FLASH takes numbers up to 254, but lies above the highest SRAM
        // number.
        type(app.child<QLineEdit>("EdtROMNum"), "200");

        selectMemory(app, "RadioSRAM");

        // Changing the memory does cut the number to the new maximum, unlike typing a number while
        // SRAM is already selected.
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), "63");
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), "$3F000");
        QCOMPARE(text(app.child<QLabel>("PnlMemType")), "SRAM");
        QCOMPARE(app.child<UpDownEdit>("UpDnNumber")->maximum(), 63);
    }

    void autoPointsAtAFreePageAndLocksTheNumber() {
        AppHarness app;
        app.start();
        // Filled after start(), so the search has to read the device when the memory is selected.
        // Only the head words are set, and 0x0AB fits in ten bits, so page 0 counts as taken and
        // page 1 is the answer.
        for (std::uint32_t k = 0; k < PageHeadWords; ++k) {
            app.sim->setFlash(RomAddress(0) + k, 0x0AB);  // FLASH page 0 holds a ROM
        }
        auto* upDown = app.child<UpDownEdit>("UpDnNumber");

        selectMemory(app, "RadioFLASH");
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), "1");
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "CHECKING DONE");
        // The lock is expected after the search that follows a memory change; firstStart() finds
        // the field still enabled right after the start, with "Auto" on as well.
        QVERIFY(!upDown->isEnabled());

        QTest::mouseClick(app.child<QCheckBox>("ChkAuto"), Qt::LeftButton);
        QVERIFY(upDown->isEnabled());
    }

    void uploadWritesTheOpenedRomToTheTopBarsPage() {
        AppHarness app;
        startWithoutAuto(app);
        const std::string bytes = romFileBytes();
        app.dialogs.fileNames = {app.writeFile("up.rom", bytes)};
        app.child<QAction>("MainOpen")->trigger();
        type(app.child<QLineEdit>("EdtROMNum"), "5");
        // The first word behind the target page, remembered so the test can tell whether the
        // upload ran past the end of page 5.
        const std::uint16_t nextPage = app.sim->sram(RomAddress(6));

        QTest::mouseClick(app.child<QPushButton>("BtnUpload"), Qt::LeftButton);

        const RomImage image = imageOf(bytes);
        // Samples from both ends and the middle of the page: the words are 12, 2, 976 and 1023.
        for (std::uint32_t k : {0u, 1u, 2000u, 4095u}) {
            QCOMPARE(app.sim->sram(RomAddress(5) + k), image[k]);
        }
        QCOMPARE(app.sim->sram(RomAddress(6)), nextPage);
    }

    void selectingATab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("address");
        // The registers tab shows its own number 1, at $FFF00 + 64 = $FFF40. The other tabs show
        // the 5 typed earlier, at 5 * 4096 = $05000.
        QTest::newRow("Settings Registers") << 1 << "SR"
                                            << "no open file"
                                            << "SR #" << 3 << "$FFF40";
        QTest::newRow("Erase FLASH") << 2 << "FLASH"
                                     << ""
                                     << "ROM #" << 63 << "$05000";
        QTest::newRow("MOD File Handler") << 3 << "MODFile"
                                          << "no open file"
                                          << "ROM #" << 63 << "$05000";
        QTest::newRow("ROM Handler") << 0 << "ROM"
                                     << "no open file"
                                     << "ROM #" << 63 << "$05000";
    }

    void selectingATab() {
        QFETCH(int, tab);
        QFETCH(QString, status);
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QFETCH(int, maximum);
        QFETCH(QString, address);
        AppHarness app;
        startWithoutAuto(app);
        auto* pages = app.child<QTabWidget>("PageControl");
        type(app.child<QLineEdit>("EdtROMNum"), "5");
        pages->setCurrentIndex(1);
        // Different numbers go into the ROM and the register tabs, so a tab that showed the other
        // one's number would fail on the address.
        type(app.child<QLineEdit>("EdtROMNum"), "1");
        // Leaves the tab under test first, since selecting the current tab again emits no change:
        // tab 0 is entered from 2, the others from 0.
        pages->setCurrentIndex(tab == 0 ? 2 : 0);

        pages->setCurrentIndex(tab);

        QCOMPARE(text(app.child<QLabel>("PnlStatus")), status);
        QCOMPARE(text(app.child<QLabel>("PnlFilename")), fileName);
        QCOMPARE(text(app.child<QLabel>("StaticText1")), label);
        QCOMPARE(app.child<UpDownEdit>("UpDnNumber")->maximum(), maximum);
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), address);
        QVERIFY(app.child<QCheckBox>("ChkAuto")->isEnabled());
    }

    void openingARomFileWritesItsReport() {
        AppHarness app;
        app.start();
        const std::string bytes = romFileBytes();
        const std::string name = app.writeFile("maths.rom", bytes);
        app.dialogs.fileNames = {name};

        QTest::mouseClick(app.child<QPushButton>("BtnOpen"), Qt::LeftButton);

        // The report starts with an empty line and the file's full name; RomInfoReport() adds its
        // lines after these two.
        std::vector<std::string> expected = {"", "ROM Filename    : " + name};
        // The expected text comes from the program's own report function, so this test covers how
        // the window shows the report and not what the report says.
        RomInfoReport(imageOf(bytes), expected);
        QStringList lines;
        for (const std::string& line : expected) lines << QString::fromStdString(line);
        QCOMPARE(app.child<QPlainTextEdit>("MemoROM")->toPlainText(), lines.join('\n') + '\n');
        QCOMPARE(text(app.child<QLabel>("PnlFilename")), "maths.rom");
        QCOMPARE(app.dialogs.dialogs.at(0).defaultExt, "rom");
    }

    void refusedOpen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "gone.rom" << false << "File Nonexistent";
        QTest::newRow("unknown extension") << "notes.txt" << true << "Wrong Extension";
    }

    void refusedOpen() {
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        AppHarness app;
        app.start();
        const std::string name = file.toStdString();
        // The missing file gets a path but is never created; the other exists, so that only its
        // extension can be the reason for refusal.
        app.dialogs.fileNames = {exists ? app.writeFile(name, "x") : app.path(name)};

        app.child<QAction>("MainOpen")->trigger();

        QCOMPARE(app.dialogs.warnings(), std::vector<std::string>{message.toStdString()});
        QCOMPARE(text(app.child<QLabel>("PnlFilename")), "Error opening file");
        QVERIFY(app.child<QPlainTextEdit>("MemoROM")->toPlainText().isEmpty());
    }

    void save_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("written");
        QTest::newRow("ROM") << 0 << "out.rom"
                             << "out.rom" << true;
        // The upper-case extension is refused after the name was chosen: the dialog count below is
        // still 1, but no file appears.
        QTest::newRow("ROM upper case") << 0 << "OUT.ROM"
                                        << "Error saving file" << false;
        // Nothing to save: the button is off and the panel stays as it was.
        QTest::newRow("Erase FLASH") << 2 << "flash.rom"
                                     << "" << false;
        QTest::newRow("MOD File Handler") << 3 << "mod.rom"
                                          << "no open file" << false;
    }

    void save() {
        QFETCH(int, tab);
        QFETCH(QString, file);
        QFETCH(QString, panel);
        QFETCH(bool, written);
        AppHarness app;
        app.start();
        app.child<QTabWidget>("PageControl")->setCurrentIndex(tab);
        const std::string name = app.path(file.toStdString());
        app.dialogs.fileNames = {name};

        // On the tabs where the button is off, the click does nothing, so the queued name stays
        // unused.
        QTest::mouseClick(app.child<QPushButton>("BtnSave"), Qt::LeftButton);

        QCOMPARE(text(app.child<QLabel>("PnlFilename")), panel);
        QCOMPARE(app.dialogs.dialogs.size(), tab == 0 ? 1u : 0u);
        QCOMPARE(std::filesystem::exists(name), written);
        // 4096 words of two bytes each are 8192 bytes.
        if (written) QCOMPARE(app.readFile(file.toStdString()).size(), 8192u);
    }

    void memoSelectsAllWithCtrlAAndClears() {
        AppHarness app;
        app.start();
        auto* memo = app.child<QPlainTextEdit>("MemoROM");
        memo->setPlainText("first line\nsecond line");
        // With the cursor at the start and nothing selected, the selection found below can only
        // come from Ctrl+A.
        memo->moveCursor(QTextCursor::Start);

        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        // A text cursor gives line breaks in selected text as U+2029, while toPlainText() gives
        // them as \n.
        QCOMPARE(memo->textCursor().selectedText(), QString("first line\u2029second line"));
        QCOMPARE(memo->toPlainText(), "first line\nsecond line");

        QTest::mouseClick(app.child<QPushButton>("BtnClearMemo"), Qt::LeftButton);
        QVERIFY(memo->toPlainText().isEmpty());
    }

    void aboutBoxShowsProgramAndVersion() {
        // A version of three parts is filled up to four with ".0", one of four parts is kept, and
        // an empty one leaves just the label.
        QCOMPARE(AboutBox::VersionLine("0.1.0"), "Version: 0.1.0.0");
        QCOMPARE(AboutBox::VersionLine("2.3.4.5"), "Version: 2.3.4.5");
        QCOMPARE(AboutBox::VersionLine(""), "Version: ");

        AppHarness app;
        QCoreApplication::setApplicationName("Tarvel Manager");
        app.start();
        QString caption, version;
        // Queued before the action is triggered, because the box holds up the trigger() call until
        // it is closed. The call fires inside the box's own event loop, reads the texts and
        // accepts it; without accept() the test would hang.
        QTimer::singleShot(0, app.about(), [&] {
            caption = app.about()->windowTitle();
            version = app.about()->findChild<QLabel*>("Version")->text();
            app.about()->accept();
        });
        app.child<QAction>("MainAbout")->trigger();
        QCOMPARE(caption, "About Tarvel Manager");
        QCOMPARE(version, AboutBox::VersionLine(TARVEL_VERSION));
    }

    void stopAnswersWhileAnUploadWaitsOnASlowDevice() {
        AppHarness app;
        app.start();
        QTRY_COMPARE(text(app.child<QLabel>("StatusPanel0")), QString("Tarvel CONNECTED"));
        auto* stop = app.child<QPushButton>("BtnStop");
        QVERIFY(!stop->isEnabled());
        // Worked out before the upload, which fills this page so that it would no longer count as
        // free.
        const int page = firstFreeSramPage(*app.sim);
        QVERIFY(page >= 0);
        // 0x155 fits in ten bits, so it cannot be mistaken for the words of 0x400 and above that a
        // free page holds in its head.
        app.window->model().handler.CurrentRom.fill(0x155);
        // Every reply arrives late: the upload's verify waits on the device block by block.
        app.sim->faults().replyDelayMs = 30;
        // The count rises only if the event loop runs during the upload. At 10 ms a tick, the
        // third comes about 30 ms in, and sends Escape.
        int ticks = 0;
        bool stopWasEnabled = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Timer events reach the window only while the waits let it repaint.
            if (++ticks == 3) {
                // Read here because Stop is enabled only while work is going on; before and after
                // the upload it is off.
                stopWasEnabled = stop->isEnabled();
                QTest::keyClick(app.window.get(), Qt::Key_Escape);
            }
        });
        timer.start();
        // click() returns only when the upload has ended, so everything the timer does happens
        // inside this call.
        app.child<QPushButton>("BtnUpload")->click();
        timer.stop();

        // With fewer ticks Escape would never have been sent, and the checks below would say
        // nothing about stopping.
        QVERIFY(ticks >= 3);
        QVERIFY(stopWasEnabled);
        QCOMPARE(text(app.child<QLabel>("PnlStatus")), QString("STOPPED"));
        // What was written before the stop stays written.
        QCOMPARE(app.sim->sram(RomAddress(page)), std::uint16_t{0x155});
        QVERIFY(!app.desk->busy.IsBusy());
        QVERIFY(!stop->isEnabled());
        QVERIFY(app.child<QPushButton>("BtnUpload")->isEnabled());
    }

    void disassemblerGroupListsTheOpenRom() {
        AppHarness app;
        app.start();
        app.dialogs.fileNames = {std::string(TARVEL_SOURCE_DIR) + "/data/demo.rom"};
        app.child<QPushButton>("BtnOpen")->click();
        // Word 0 of the demo ROM is 16, hexadecimal 010, which is the value at the end of the
        // XROMNUM line in the listing.
        QCOMPARE(app.window->model().handler.CurrentRom[0], std::uint16_t{16});
        auto* memo = app.child<QPlainTextEdit>("MemoROM");

        app.child<QPushButton>("BtnDisAsm")->click();
        QVERIFY(app.lister()->isVisible());
        const QString listing = app.lister()->EdtList->toPlainText();
        // Before any choice the listing starts at page A, hence address A000.
        QVERIFY(listing.contains("XROMNUM     A000 010"));
        QVERIFY(listing.contains("\"VIEWR\""));

        // The base page moves the listing; the other buttons write to the ROM tab.
        app.child<QComboBox>("CmbBasePg")->setCurrentIndex(0xC);
        app.child<QPushButton>("BtnDisAsm")->click();
        // The index in the box is the page digit, so entry 0xC moves the first address from A000
        // to C000.
        QVERIFY(app.lister()->EdtList->toPlainText().contains("XROMNUM     C000 010"));
        // Emptied so that the next match can only come from the button pressed after it.
        memo->clear();
        app.child<QPushButton>("BtnListFAT")->click();
        QVERIFY(memo->toPlainText().contains("VIEWR"));
        app.child<QPushButton>("BtnMove8K")->click();
        QVERIFY(memo->toPlainText().contains("ROM moved to upper 4K of 8K block"));
        // Moving copies the ROM to the upper half and leaves the open one as it was, so the two
        // compare equal.
        QVERIFY(app.window->model().handler.UpperRom == app.window->model().handler.CurrentRom);
        memo->clear();
        app.child<QPushButton>("BtnROMHeader")->click();
        QVERIFY(memo->toPlainText().contains("ROM Filename    : "));
    }

    void interruptClosesTheWindowAndWritesTheIni() {
        AppHarness app;
        app.start();
        MainWindow& window = *app.window;
        const int width = window.width();
        // The closer has to exist before the signal is raised; with no handler in place, SIGTERM
        // would end the test program itself.
        const SignalCloser closer([&window] { window.CloseWithoutQuestions(); });
        std::raise(SIGTERM);
        // The window closes from the event loop after raise() has returned, so the test waits for
        // it.
        QTRY_VERIFY(!app.window->isVisible());
        // The -1 is the answer for a missing key, which no window width can equal.
        QCOMPARE(app.ini().ReadInteger("WindowsPositions", "ROMHandlerWidth", -1), width);
    }

    // A settings file that cannot be written is named on the status bar at
    // start-up; the close on a signal then shows no box and keeps the file.
    void unwritableSettingsAreSaidAtStartAndCloseWithoutABox() {
        AppHarness app;
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        // Made read-only after the harness has written it and before the window starts.
        QFile::setPermissions(QString::fromStdString(app.iniPath), QFile::ReadOwner);
        app.start();
        MainWindow& window = *app.window;
        const QString said = window.statusBar()->currentMessage();
        QVERIFY(said.contains(QString::fromStdString(app.iniPath)));
        QVERIFY(said.contains("settings changes will not be saved"));
        const SignalCloser closer([&window] { window.CloseWithoutQuestions(); });
        std::raise(SIGTERM);
        QTRY_VERIFY(!app.window->isVisible());
        QVERIFY(app.dialogs.errors().empty());
        // Compared byte for byte, so even a rewrite that only added the window position would be
        // noticed.
        QCOMPARE(app.readFile("tarvel-manager.INI"),
                 std::string("[UserInterface]\nAutoFindROM=0\n"));
    }

    void fileDialogFilters() {
        // Names and patterns alternate between the bars, and the semicolons between patterns
        // become spaces, as Qt's file dialog expects.
        QCOMPARE(QtUiPort::NameFilters("ROM / SR|*.rom;*.sr|HEX format (Clonix)|*.hex"),
                 (QStringList{"ROM / SR (*.rom *.sr)", "HEX format (Clonix) (*.hex)"}));
        // An empty filter gives an empty list and not a list with one empty entry.
        QCOMPARE(QtUiPort::NameFilters(""), QStringList{});
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
