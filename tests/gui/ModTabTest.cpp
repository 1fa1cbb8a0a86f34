/*
 * Exercises the window's work with MOD files: opening, editing, inserting, deleting, exporting and
 * uploading pages, and backing up the device into a new file. A test starts the window through an
 * AppHarness, mostly with startWithModFile(), acts on widgets found by name, and then compares the
 * list with the file on disk. HeaderOf() and RecordOf() decode that file afresh, so what was saved
 * is judged apart from what the window shows. File names and yes/no answers have to be queued in
 * app.dialogs before the click that asks for them.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "../unit/ModTestFiles.h"
#include "AppHarness.h"
#include "handler/RomHandler.h"
#include "mod/ModRecordIo.h"
#include "model/MemoryMap.h"
#include "model/RomFile.h"

namespace {

// Positions in the tab widget, counted from 0; they have to follow the order of the tabs in the
// window.
constexpr int kSrTab = 1;
constexpr int kModTab = 3;

// Writes the window's picture when TARVEL_SCREENSHOTS names a folder.
void screenshot(QWidget* window, const char* name) {
    const QString folder = qEnvironmentVariable("TARVEL_SCREENSHOTS");
    // Without the variable nothing is written, so a normal run leaves no pictures behind.
    if (folder.isEmpty()) return;
    // The folder has to exist first, as saving a picture does not create it.
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

// Collects one column from top to bottom, so comparing it checks the order and the number of the
// rows as well as their text.
QStringList column(const QTreeWidget* list, int c) {
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i) cells << list->topLevelItem(i)->text(c);
    return cells;
}

// The header and records of a MOD file's bytes.
ModFile HeaderOf(const std::string& bytes) {
    return DecodeModHeader(bytes.substr(0, ModHeaderBytes));
}

// Pages count from 1 here, while list rows count from 0: page 2 starts one ModPageBytes after the
// header. A page that starts behind the end of the file makes substr throw.
ModPage RecordOf(const std::string& bytes, int page) {
    return DecodeModPage(bytes.substr(ModHeaderBytes + (page - 1) * ModPageBytes, ModPageBytes));
}

}  // namespace

class ModTabTest : public QObject {
    Q_OBJECT

  private:
    // Started without "Auto", with a three-page MOD file (PA, PB, PC) opened
    // through File > Open.
    static std::string startWithModFile(AppHarness& app) {
        // Written before start(), so the page number stays the test's to type in.
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        app.start();
        const std::string name = app.writeFile("three.mod", ModBytes(NumberedPages(3)));
        // Queued before the Open action, whose file dialog takes its answer from here.
        app.dialogs.fileNames = {name};
        app.window->findChild<QAction*>("MainOpen")->trigger();
        return name;
    }

    static QTreeWidget* list(AppHarness& app) { return app.child<QTreeWidget>("LstMOD"); }

    static void click(AppHarness& app, const char* button) {
        QTest::mouseClick(app.child<QPushButton>(button), Qt::LeftButton);
    }

    // The row counts from 0. The click goes to the viewport because visualItemRect() gives
    // viewport coordinates, and Control as the key adds the row to the selection instead of
    // replacing it.
    static void clickRow(QTreeWidget* tree, int row, Qt::KeyboardModifiers keys = {}) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys,
                          tree->visualItemRect(item).center());
    }

    static void type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

  private slots:
    void openEditSaveInsertAndDelete() {
        AppHarness app;
        const std::string name = startWithModFile(app);
        QCOMPARE(app.child<QTabWidget>("PageControl")->currentIndex(), kModTab);
        QCOMPARE(app.child<QLabel>("PnlFilename")->text(), "three.mod");
        QCOMPARE(app.window->model().handler.Mode, HandlerMode::MOD);
        QCOMPARE(column(list(app), 0), QStringList({"001", "002", "003"}));
        QCOMPARE(column(list(app), 1), QStringList({"PA", "PB", "PC"}));
        QCOMPARE(app.child<QLineEdit>("EdtTitle")->text(), "Test module");
        QCOMPARE(app.child<QGroupBox>("GrpModule")->title(),
                 "Module Characteristics - Page 1 of 3");

        // A click on row 2 shows its record; a header and a page field edited
        // and saved reach the file.
        clickRow(list(app), 1);
        QCOMPARE(app.child<QLineEdit>("EdtROMName")->text(), "PB");
        QCOMPARE(app.child<QLabel>("LblXROM")->text(), "002");
        type(app.child<QLineEdit>("EdtTitle"), "Edited");
        type(app.child<QLineEdit>("EdtROMName"), "RENAMED");
        app.child<QCheckBox>("ChkROMRAM")->setChecked(true);
        // Apply and Save are two steps: the typed page fields are applied first, and the file is
        // read back only after the save.
        click(app, "BtnApplyEdit");
        QCOMPARE(app.child<QLineEdit>("EdtROMName")->text(), "RENAMED");
        click(app, "BtnSaveEdit");
        std::string bytes = app.readFile("three.mod");
        QCOMPARE(HeaderOf(bytes).Title, std::string("Edited"));
        QCOMPARE(RecordOf(bytes, 2).Name, std::string("RENAMED"));
        QCOMPARE(int(RecordOf(bytes, 2).Ram), 1);
        // Page 1 keeps its name, so the edit reached only the selected record.
        QCOMPARE(RecordOf(bytes, 1).Name, std::string("PA"));

        // Cancel drops what was typed since the last apply.
        type(app.child<QLineEdit>("EdtROMName"), "TYPO");
        click(app, "BtnCancelEdit");
        QCOMPARE(app.child<QLineEdit>("EdtROMName")->text(), "RENAMED");

        // A blank page before row 2, then rows 1 and 3 deleted after Yes.
        clickRow(list(app), 1);
        click(app, "BtnInsMOD");
        // The blank page takes the place of the selected row and moves that row and the ones after
        // it down by one.
        QCOMPARE(column(list(app), 1), QStringList({"PA", "", "RENAMED", "PC"}));
        clickRow(list(app), 0);
        clickRow(list(app), 2, Qt::ControlModifier);
        // The deletion asks first, so the Yes has to be waiting before the click.
        app.dialogs.answers = {true};
        click(app, "BtnDelMOD");
        QCOMPARE(app.dialogs.confirmations().back(), std::string("Delete pages from MOD file"));
        // Rows 0 and 2 were PA and RENAMED, so the blank page and PC remain, and the next check
        // sees them numbered from 001 again.
        QCOMPARE(column(list(app), 1), QStringList({"", "PC"}));
        QCOMPARE(column(list(app), 0), QStringList({"001", "002"}));
        bytes = app.readFile("three.mod");
        // Three pages, plus one inserted, minus two deleted.
        QCOMPARE(int(HeaderOf(bytes).NumPages), 2);
        QCOMPARE(RecordNames(bytes), std::vector<std::string>({"", "PC"}));
        screenshot(app.window.get(), "mod-tab");
    }

    void romToModAndDevicePagesAppend() {
        AppHarness app;
        const RomImage zed = NamedRom("ZED", 7);
        // FLASH page 12 is filled before the window starts, so the device already holds the ROM
        // when it is first looked at.
        for (std::uint32_t k = 0; k < RomWords; ++k) app.sim->setFlash(RomAddress(12) + k, zed[k]);
        startWithModFile(app);

        // ROM>MOD appends the ROM handler's image, named from its analysis.
        app.window->model().handler.CurrentRom = NamedRom("ROM", 9);
        click(app, "BtnROM2MOD");
        QCOMPARE(column(list(app), 1), QStringList({"PA", "PB", "PC", "ROM"}));
        // Column 3 shows the number given to NamedRom(), padded to three digits: 9 becomes 009.
        QCOMPARE(column(list(app), 3).back(), "009");

        // "Append to MOD file" on the contents list's row FL-012.
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        click(app, "BtnContents");
        auto* contents = app.child<QTreeWidget>("LstContents");
        int row = -1;
        // The row is searched for by its place in column 4, because its position depends on what
        // else the device holds. If it is not found, row stays -1 and the check below stops the
        // test.
        for (int i = 0; i < contents->topLevelItemCount(); ++i) {
            if (contents->topLevelItem(i)->text(4) == "FL-012") row = i;
        }
        QVERIFY(row >= 0);
        clickRow(contents, row);
        // The action is triggered directly, without opening the popup menu, and works on the row
        // selected just before.
        app.child<QMenu>("PopListTarv")->findChild<QAction*>("PopAppendtoMODfile")->trigger();
        QVERIFY(app.dialogs.errors().empty());

        const std::string bytes = app.readFile("three.mod");
        // The three original pages, ROM and ZED.
        QCOMPARE(int(HeaderOf(bytes).NumPages), 5);
        const ModPage added = RecordOf(bytes, 5);
        QCOMPARE(added.Name, std::string("ZED"));
        QCOMPARE(int(added.CustomHeader[0]), 0xA5);
        QCOMPARE(int(added.CustomHeader[1]), 6);
        // Equal to the number of the FLASH page the ROM was read from.
        QCOMPARE(int(added.CustomHeader[2]), 12);
        // The page is stored packed, so it is unpacked before all its words are compared with the
        // original.
        QVERIFY(UnpackImage(added.Image) == zed);
        // Appending from the device must leave "Auto" off, as the settings file had it.
        QVERIFY(!app.window->model().autoFind.Checked);
        QCOMPARE(column(list(app), 1).back(), "ZED");
    }

    void savedPageBecomesARomFile() {
        AppHarness app;
        startWithModFile(app);
        clickRow(list(app), 1);
        // Writes each selected page to a .rom file named after the page, in the folder of the MOD
        // file.
        click(app, "Button2");
        RomImage written{};
        QVERIFY(ReadRomFile(app.path("PB.rom"), written).ok());
        QVERIFY(written == NamedRom("PB", 2));
        // The saved page also becomes the open ROM of the ROM handler.
        QVERIFY(app.window->model().handler.CurrentRom == written);
        // It says where the file went: its name on the status panel, the
        // whole name on the status bar.
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "Saved PB.rom");
        QCOMPARE(app.window->statusBar()->currentMessage(),
                 "Saved " + QString::fromStdString(app.path("PB.rom")));

        // Two pages, one of them declined: only the file written is named.
        app.writeFile("PA.rom", "");
        clickRow(list(app), 0);
        clickRow(list(app), 2, Qt::ControlModifier);
        // Only PA.rom exists at this point, so only that page asks before overwriting, and No
        // skips it while PC is still written.
        app.dialogs.answers = {false};
        click(app, "Button2");
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "Saved PC.rom");
        QCOMPARE(app.window->statusBar()->currentMessage(),
                 "Saved " + QString::fromStdString(app.path("PC.rom")));
        // Adds the middle row to the two already selected. All three files exist by now.
        clickRow(list(app), 1, Qt::ControlModifier);
        app.dialogs.answers = {true};
        click(app, "Button2");
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "Saved 3 ROM files");
        // With several files the panel gives the count, and the status bar ends with the last one.
        QVERIFY(app.window->statusBar()->currentMessage().endsWith("PC.rom"));
    }

    // A file that cannot be written opens to be looked at: the reason is
    // shown and nothing that would change the file can be used; a writable
    // file opened next unlocks everything again.
    void readOnlyFileOpensLocked() {
        AppHarness app;
        const std::string writable = startWithModFile(app);
        const std::string locked = app.writeFile("locked.mod", ModBytes(NumberedPages(2)));
        // Replaces all the permission bits, so no one keeps the right to write. It has to come
        // after the file is written.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
        const std::vector<QWidget*> changing = {
            app.child<QPushButton>("BtnSaveEdit"), app.child<QPushButton>("BtnApplyEdit"),
            app.child<QPushButton>("BtnDelMOD"),   app.child<QPushButton>("BtnInsMOD"),
            app.child<QPushButton>("BtnROM2MOD"),  app.child<QCheckBox>("ChkOvrMOD"),
            app.child<QComboBox>("CmbCategory"),   app.child<QComboBox>("CmbROMPage"),
            app.child<QCheckBox>("ChkROMWP"),      app.child<QPushButton>("BtnSave")};
        const std::vector<QWidget*> reading = {app.child<QPushButton>("Button2"),
                                               app.child<QPushButton>("BtnReRead"),
                                               app.child<QPushButton>("BtnCloseMOD")};
        auto* reason = app.child<QLabel>("LblReadOnly");
        // The order matters: opening the writable file second shows that the controls locked by
        // the first come back.
        for (const std::string& file : {locked, writable}) {
            const bool readOnly = file == locked;
            app.window->OpenDroppedFile(file);
            // The locked file has two pages and the writable one three, so the count also proves
            // that the second file really replaced the first.
            QCOMPARE(column(list(app), 1).size(), readOnly ? 2 : 3);
            QCOMPARE(reason->isVisible(), readOnly);
            if (readOnly) {
                QCOMPARE(reason->text(),
                         "Read-only: the file is read-only; changes cannot be saved");
            }
            for (QWidget* control : changing) {
                QVERIFY2(control->isEnabled() == !readOnly, qPrintable(control->objectName()));
            }
            for (QWidget* control : reading) QVERIFY(control->isEnabled());
            for (const char* field : {"EdtTitle", "EdtROMName"}) {
                // The text fields are checked by their read-only flag, under which text can still
                // be selected and copied.
                QCOMPARE(app.child<QLineEdit>(field)->isReadOnly(), readOnly);
            }
            for (const char* item : {"DeleteSelectedPages", "InsertBeforeSelected", "ROM2MODOvr"}) {
                QCOMPARE(app.child<QAction>(item)->isEnabled(), !readOnly);
            }
        }
        // The label gives the reason for the lock, so neither file may raise a warning.
        QVERIFY(app.dialogs.warnings().empty());
    }

    void backupFromTheRomTabOpensInTheModTab() {
        AppHarness app;
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        app.start();
        const RomImage rom = NamedRom("BAK", 4);
        for (std::uint32_t k = 0; k < RomWords; ++k) app.sim->setFlash(RomAddress(2) + k, rom[k]);
        // Register areas of 10-bit words, which a backup keeps as they are.
        for (std::uint32_t k = 0; k < 256; ++k) {
            app.sim->setFlash(SrAreaAddress + k, static_cast<std::uint16_t>(k));
            app.sim->setSram(SrAreaAddress + k, static_cast<std::uint16_t>(k));
        }
        // Leaves the SRAM ROM pages out, which keeps the page count below independent of what the
        // simulated SRAM holds.
        app.child<QCheckBox>("ChkIncSramROM")->setChecked(false);
        app.dialogs.fileNames = {app.path("device.mod")};
        click(app, "BtnBackup");
        QCOMPARE(app.dialogs.warnings(), std::vector<std::string>{});
        const std::string bytes = app.readFile("device.mod");
        QCOMPARE(int(HeaderOf(bytes).Category), 8);
        QCOMPARE(int(HeaderOf(bytes).NumPages), 3);  // FLASH 2 and both register areas
        QCOMPARE(RecordOf(bytes, 1).Name, std::string("BAK"));
        // The list shows the new file without a separate Open: the backup ends with its result
        // loaded in the MOD tab.
        QCOMPARE(column(list(app), 1), QStringList({"BAK", "FLASH SR", "SRAM SR"}));
        QCOMPARE(app.child<QLabel>("PnlFilename")->text(), "device.mod");
        // The verify after the backup wrote its lines below the backup's.
        const QString report = app.child<QPlainTextEdit>("MemoROM")->toPlainText();
        QVERIFY(report.contains("Backup FLASH ROM #002  Saving"));
        QVERIFY(report.contains("FLASH  ROM #002   Verify OK"));
        // A new file needs no copy of an earlier one.
        QVERIFY(!std::filesystem::exists(app.path("device.bak")));
        screenshot(app.window.get(), "rom-tab-backup");
    }

    void uploadButtonPlacesTheSelectedPage() {
        AppHarness app;
        startWithModFile(app);
        // The memory and page in the top bar are the upload's target; the row selected after them
        // is its source.
        QTest::mouseClick(app.child<QRadioButton>("RadioSRAM"), Qt::LeftButton);
        type(app.child<QLineEdit>("EdtROMNum"), "5");
        clickRow(list(app), 1);
        app.dialogs.answers = {true};
        click(app, "BtnUploadMOD");
        QCOMPARE(app.dialogs.confirmations().back(), std::string("Auto Program Tarvel?"));
        // Every 512th word is compared, eight in all, spread over the whole page.
        for (std::uint32_t k = 0; k < RomWords; k += 512) {
            QCOMPARE(int(app.sim->sram(RomAddress(5) + k)), int(NamedRom("PB", 2)[k]));
        }
    }

    void listWidensWhileFocused() {
        AppHarness app;
        startWithModFile(app);
        auto* category = app.child<QComboBox>("CmbCategory");
        const QRect before = category->geometry();
        category->setFocus();
        // The focus change and the resizing it causes are handled in the event loop, so that has
        // to run before the width is read.
        QApplication::processEvents();
        // A platform that gives the window no focus cannot show the widening, so the test is
        // skipped there and not failed.
        if (!category->hasFocus()) QSKIP("no focus on this platform");
        QCOMPARE(category->geometry().width(), before.width() + 150);
        app.child<QLineEdit>("EdtTitle")->setFocus();
        QApplication::processEvents();
        // Position and size both have to return to what they were, not just the width.
        QCOMPARE(category->geometry(), before);
    }
};

// Supplies main() with a QApplication for the slots above; the .moc include is needed because the
// class is defined in this source file.
QTEST_MAIN(ModTabTest)
#include "ModTabTest.moc"
