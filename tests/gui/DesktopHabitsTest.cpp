/*
 * Drives the whole application through its widgets, over a simulated device, and checks what a
 * desktop user expects of shortcuts, accelerators, focus order, file drops, dialog folders and
 * questions. The helpers make ROM, HEX and SRAM contents with known words, so a test can tell what
 * reached the model. A test that needs device contents plants them before it starts the harness,
 * then acts by action, key, click or drop and reads the labels and the record kept by ScriptedUi.
 * A slot ending in _data supplies the rows for the slot of the same name.
 */
#include <QAbstractButton>
#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../unit/ModTestFiles.h"
#include "AppHarness.h"
#include "device/ConnectionStatus.h"
#include "handler/ContentsList.h"
#include "model/MemoryMap.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace {

// These follow the page order of PageControl; saveIsOffWhereThereIsNothingToSave also indexes its
// expected values in this order.
constexpr int kRomTab = 0;
constexpr int kSrTab = 1;
constexpr int kFlashTab = 2;
constexpr int kModTab = 3;

// The mask keeps each word within ten bits: Counting(7) starts 7, 8, 9 and wraps to 0 at word
// 1017. The first word therefore tells which image was loaded.
RomImage Counting(std::uint16_t first) {
    RomImage image{};
    for (std::uint32_t k = 0; k < RomWords; ++k) image[k] = (first + k) & 0x3FF;
    return image;
}

// A Clonix HEX file whose image starts with the word 02Ah.
std::string ClonixHex() {
    // An extended address record that sets the upper address half to zero; its bytes add up to 06,
    // hence the checksum FA.
    std::string hex = ":020000040000FA\n";
    for (int line = 0; line < 512; ++line) {
        hex += line == 0 ? ":10200000" : ":10201000";
        for (int j = 0; j < 8; ++j) hex += "0" + std::string(1, "0123"[line % 4]) + "2A";
        hex += "00\n";
    }
    return hex;
}

// The letter after '&' in a caption; none when it has no accelerator.
std::optional<QChar> Accelerator(const QString& caption) {
    // Only the first '&' counts. "Comm &Speed" gives S, and upper case makes "&s" and "&S" clash
    // as they do on the keyboard.
    const qsizetype at = caption.indexOf('&');
    // An '&' at the very end has no letter after it and counts as no accelerator.
    if (at < 0 || at + 1 >= caption.size()) return std::nullopt;
    return caption.at(at + 1).toUpper();
}

// Drops one file on the window as a file manager would; true when the window
// took it.
bool Drop(QWidget* window, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only when the window has handled the event, so the events and the data
    // they point to can live on the stack.
    QCoreApplication::sendEvent(window, &enter);
    // A window that refuses the enter event gets no drop from the desktop either, so the drop is
    // not sent.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// A ROM head on an SRAM page, every other SRAM page head erased, so the
// listing shows that page alone.
void PlantSramRom(SimulatedTarvel& sim, int page) {
    for (int p = 0; p <= MaxSramRom; ++p) {
        for (std::uint32_t k = 0; k < PageHeadWords; ++k) {
            // For page 5 this puts 9 at RomAddress(5) and 0 in the rest of that head. The other
            // heads are overwritten as well, so the result does not depend on what the simulator
            // held before.
            sim.setSram(RomAddress(p) + k, p == page ? (k == 0 ? 9 : 0) : ErasedWord);
        }
    }
}

QString Label(AppHarness& app, const char* name) {
    return app.child<QLabel>(name)->text();
}

}  // namespace

// Each test slot builds its own AppHarness, so no test sees the windows, INI file or simulated
// device of another.
class DesktopHabitsTest : public QObject {
    Q_OBJECT

  private:
    static void startWithoutAuto(AppHarness& app) {
        // Must come before start(), which hands the INI file to the windows. It replaces the whole
        // file, so it does not suit a second run that should see what the first one saved.
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        app.start();
    }

    static QTabWidget* pages(AppHarness& app) { return app.child<QTabWidget>("PageControl"); }

  private slots:
    void shortcutsTriggerTheirActions() {
        AppHarness app;
        PlantSramRom(*app.sim, 5);
        startWithoutAuto(app);
        QApplication::setActiveWindow(app.window.get());
        // Window shortcuts fire only in the active window, so the keys below would go nowhere
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        // MainExit has to stay last: Ctrl+Q closes the window the other shortcuts are sent to.
        const struct {
            const char* action;
            QKeySequence keys;
        } shortcuts[] = {
            {"MainOpen", QKeySequence("Ctrl+O")},         {"MainSave", QKeySequence("Ctrl+S")},
            {"MainSaveAs", QKeySequence("Ctrl+Shift+S")}, {"ListTarv", QKeySequence("F5")},
            {"MainPreferences", QKeySequence("Ctrl+,")},  {"MainAbout", QKeySequence("F1")},
            {"MainExit", QKeySequence("Ctrl+Q")},
        };
        for (const auto& shortcut : shortcuts) {
            QAction* action = app.child<QAction>(shortcut.action);
            QVERIFY2(action != nullptr, shortcut.action);
            QCOMPARE(action->shortcut(), shortcut.keys);
            // A new spy for each shortcut counts this action alone. Exactly one signal is wanted:
            // two actions sharing the keys would make them ambiguous and trigger neither.
            QSignalSpy triggered(action, &QAction::triggered);
            // The about box is modal: it is closed as soon as it shows.
            QTimer::singleShot(0, app.about(), [&app] { app.about()->accept(); });
            // Preferences took the focus when it showed.
            QApplication::setActiveWindow(app.window.get());
            QTest::keySequence(app.window.get(), shortcut.keys);
            QVERIFY2(triggered.count() == 1, shortcut.action);
        }
        // No file is open, so Save has to ask for a name just as Save As does.
        QCOMPARE(app.dialogs.dialogs.size(), 3u);  // Open, Save, Save As
        QVERIFY(app.child<QTreeWidget>("LstContents")->topLevelItemCount() > 0);  // F5 listed
        QVERIFY(app.preferences()->isVisible());
        QVERIFY(!app.window->isVisible());  // Ctrl+Q closed it
    }

    // F5 lists where the list is seen: from another tab it brings the
    // register tab, whose list it fills, to the front.
    void f5ShowsTheListItFills_data() {
        // The SR row covers the case where the list is already in front and the tab must not
        // change.
        QTest::addColumn<int>("tab");
        QTest::newRow("ROM") << kRomTab;
        QTest::newRow("SR") << kSrTab;
        QTest::newRow("FLASH") << kFlashTab;
        QTest::newRow("MOD") << kModTab;
    }

    void f5ShowsTheListItFills() {
        QFETCH(int, tab);
        AppHarness app;
        // Without a planted page the listing could be empty and the row count at the end would
        // prove nothing.
        PlantSramRom(*app.sim, 5);
        startWithoutAuto(app);
        pages(app)->setCurrentIndex(tab);
        app.child<QAction>("ListTarv")->trigger();
        QCOMPARE(pages(app)->currentIndex(), kSrTab);
        QCOMPARE(Label(app, "StaticText1"), "SR #");  // the top bar follows the tab
        auto* list = app.child<QTreeWidget>("LstContents");
        QVERIFY(list->isVisible());
        QVERIFY(list->topLevelItemCount() > 0);
    }

    void acceleratorsNeverRepeatOnATab() {
        AppHarness app;
        startWithoutAuto(app);
        QMenuBar* bar = app.window->menuBar();
        // The letters of the menu bar work on every tab, so each tab's check below starts from a
        // copy of this map.
        std::map<QChar, QString> windowKeys;
        for (QAction* menu : bar->actions()) {
            const auto key = Accelerator(menu->text());
            QVERIFY2(key.has_value(), qPrintable(menu->text()));
            QVERIFY2(windowKeys.emplace(*key, menu->text()).second, qPrintable(menu->text()));
            // Item letters count only while their menu is open, so they need to differ only within
            // one menu.
            std::map<QChar, QString> itemKeys;
            for (QAction* item : menu->menu()->actions()) {
                if (item->isSeparator()) continue;
                const auto itemKey = Accelerator(item->text());
                QVERIFY2(itemKey.has_value(), qPrintable(item->text()));
                QVERIFY2(itemKeys.emplace(*itemKey, item->text()).second, qPrintable(item->text()));
            }
        }
        // The tab loop below passes over buttons without an accelerator, so these main buttons are
        // required to have one here.
        for (const char* button :
             {"BtnOpen", "BtnSave", "BtnDownload", "BtnUpload", "BtnVerify", "BtnStop"}) {
            QVERIFY2(Accelerator(app.child<QPushButton>(button)->text()).has_value(), button);
        }
        // The drop of a MOD file gives the MOD tab its buttons' full set.
        QVERIFY(Drop(app.window.get(), app.writeFile("three.mod", ModBytes(NumberedPages(3)))));
        for (int tab = 0; tab < pages(app)->count(); ++tab) {
            pages(app)->setCurrentIndex(tab);
            std::map<QChar, QString> keys = windowKeys;
            for (QAbstractButton* button : app.window->findChildren<QAbstractButton*>()) {
                // Leaves out the buttons of the pages behind the current tab, which may reuse a
                // letter because they never show together with it.
                if (!button->isVisibleTo(app.window.get())) continue;
                const auto key = Accelerator(button->text());
                if (!key) continue;
                // emplace keeps the first entry on a clash, so previous still holds the earlier
                // caption and the message can name both.
                const auto [previous, fresh] = keys.emplace(*key, button->text());
                QVERIFY2(fresh, qPrintable(QString("tab %1: %2 and %3")
                                               .arg(tab)
                                               .arg(previous->second, button->text())));
            }
        }
    }

    void keyboardOrderFollowsTheScreen() {
        AppHarness app;
        startWithoutAuto(app);
        // The focus chain from the first top bar button, once round.
        std::vector<QWidget*> chain;
        // The chain is a ring, so the walk ends when it is back at BtnOpen; BtnOpen itself is not
        // in the list.
        QWidget* start = app.child<QPushButton>("BtnOpen");
        for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
            chain.push_back(w);
        }
        // Position in the chain, counted from the widget after BtnOpen: a smaller number is
        // reached earlier with Tab.
        auto at = [&](QWidget* widget) {
            return std::find(chain.begin(), chain.end(), widget) - chain.begin();
        };
        const auto tabs = at(pages(app)->tabBar());
        QVERIFY(at(app.child<QRadioButton>("RadioFLASH")) < tabs);
        QVERIFY(tabs < at(app.child<QWidget>("MemoROM")));
        QVERIFY(at(app.child<QWidget>("MemoROM")) < at(app.child<QWidget>("BtnClearMemo")));
        QVERIFY(at(app.child<QWidget>("BtnClearMemo")) < at(app.child<QWidget>("BtnContents")));
        QVERIFY(at(app.child<QWidget>("BtnContents")) < at(app.child<QWidget>("BtnStop")));

        // A listing leaves the focus on ListTarv, not in the field after it.
        QApplication::setActiveWindow(app.window.get());
        pages(app)->setCurrentIndex(kSrTab);
        auto* listTarv = app.child<QPushButton>("BtnContents");
        listTarv->setFocus();
        QTest::keyClick(listTarv, Qt::Key_Space);
        // The cast gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(listTarv));

        // Every caption of the preferences' fields takes its field's focus.
        int buddies = 0;
        for (QLabel* label : app.preferences()->findChildren<QLabel*>()) {
            if (label->buddy() == nullptr) continue;
            ++buddies;
            QVERIFY2(Accelerator(label->text()).has_value(), qPrintable(label->text()));
            if (label->buddy()->objectName() == "EdtCommSpeed") {
                QCOMPARE(label->text(), "Comm &Speed");
            }
        }
        // The exact count keeps the loop from passing with no buddies at all, and shows when a
        // field loses its caption.
        QCOMPARE(buddies, 8);
    }

    void statusBarPanelsShareAWiderWindow() {
        AppHarness app;
        app.start();
        app.window->resize(1600, app.window->height());
        // Lets the layout react to the new size; the widths read below would otherwise be the old
        // ones.
        QCoreApplication::processEvents();
        int total = 0;
        for (int i = 0; i < kStatusPanelCount; ++i) {
            auto* panel = app.child<QLabel>(QString("StatusPanel%1").arg(i).toLatin1());
            // Each panel keeps at least its designed width, and the next check makes sure that its
            // present text fits as well.
            QVERIFY(panel->width() >= kStatusPanels[i].width);
            QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
            total += panel->width();
        }
        // The panels take the bar's width, not their designed 765 pixels.
        QVERIFY(total > 1300);
    }

    void windowsWithoutAPlaceOpenOverTheMainWindow() {
        AppHarness app;
        app.start();
        // The main window leaves its start position first, so that the others must follow it and
        // not merely open at a fixed spot.
        app.window->move(40, 30);
        for (QAction* item :
             {app.child<QAction>("MainPreferences"), app.child<QAction>("MainMemEdit"),
              app.child<QAction>("MainCPLDUpgrade")}) {
            item->trigger();
        }
        for (QWidget* window :
             std::initializer_list<QWidget*>{app.preferences(), app.memEdit(), app.jtag()}) {
            QVERIFY(window->isVisible());
            const QPoint offset =
                window->frameGeometry().center() - app.window->frameGeometry().center();
            // Halving an odd size can shift a centre by one pixel each way, and one across plus
            // one down makes two.
            QVERIFY2(offset.manhattanLength() <= 2, qPrintable(window->objectName()));
        }
        // A window the person moved stays where it was put.
        app.preferences()->hide();
        // Moved while hidden, so the position has to survive the next showing, which must not
        // centre the window again.
        app.preferences()->move(5, 6);
        app.child<QAction>("MainPreferences")->trigger();
        QCOMPARE(app.preferences()->pos(), QPoint(5, 6));
    }

    void droppedFilesOpenAsFileOpenDoes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("tab");
        // The HEX row shares the ROM tab, since its contents end up in CurrentRom too.
        QTest::newRow("ROM") << "maths.rom" << kRomTab;
        QTest::newRow("SR") << "set.sr" << kSrTab;
        QTest::newRow("HEX") << "clonix.hex" << kRomTab;
        QTest::newRow("MOD") << "three.mod" << kModTab;
    }

    void droppedFilesOpenAsFileOpenDoes() {
        QFETCH(QString, file);
        QFETCH(int, tab);
        AppHarness app;
        startWithoutAuto(app);
        const std::string name = file.toStdString();
        std::array<SettingsRegister, SrSetSize> registers{};
        // One register that is not zero shows that the values came from the file and landed at the
        // right index.
        registers[3] = 0x155;
        const std::array<std::string, SrSetSize> comments{};
        // Only the file of the current row is written, each with its own mark: 7 in the first ROM
        // word, 155 hex in register 3, 2A hex in the first HEX word.
        if (name == "maths.rom") QVERIFY(WriteRomFile(app.path(name), Counting(7)).ok());
        if (name == "set.sr") QVERIFY(WriteSrFile(app.path(name), registers, comments).ok());
        if (name == "clonix.hex") app.writeFile(name, ClonixHex());
        if (name == "three.mod") app.writeFile(name, ModBytes(NumberedPages(3)));

        QVERIFY(Drop(app.window.get(), app.path(name)));

        QCOMPARE(Label(app, "PnlFilename"), file);
        QCOMPARE(pages(app)->currentIndex(), tab);
        QVERIFY(app.window->windowTitle().startsWith(file));
        const RomHandler& h = app.window->model().handler;
        if (name == "maths.rom") QCOMPARE(h.CurrentRom[0], std::uint16_t{7});
        if (name == "set.sr") QCOMPARE(h.Sr.SrValues[3], SettingsRegister{0x155});
        if (name == "clonix.hex") QCOMPARE(h.CurrentRom[0], std::uint16_t{0x2A});
        QVERIFY(app.dialogs.warnings().empty());
        // Files of other kinds are not taken.
        QVERIFY(!Drop(app.window.get(), app.writeFile("notes.txt", "x")));
    }

    void popupDownloadShowsItsTargetBeforeAsking_data() {
        QTest::addColumn<QString>("item");
        // Both items are held to the same question, tab and target; the test body does not tell
        // them apart.
        QTest::newRow("Download") << "PopDownload";
        QTest::newRow("Save As") << "PopSaveAs";
    }

    void popupDownloadShowsItsTargetBeforeAsking() {
        QFETCH(QString, item);
        AppHarness app;
        PlantSramRom(*app.sim, 5);
        startWithoutAuto(app);
        // Starts from FLASH, so that finding SRAM chosen at the question proves the popup item
        // switched it.
        app.child<QRadioButton>("RadioFLASH")->click();
        pages(app)->setCurrentIndex(kSrTab);
        app.child<QPushButton>("BtnContents")->click();
        QTreeWidget* list = app.child<QTreeWidget>("LstContents");
        // PlantSramRom erased the other page heads, so row 0 can only be page 5.
        QCOMPARE(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setSelected(true);
        struct Shown {
            int tab;
            QString number, address;
            bool sram;
        };
        // Stays empty until the question is asked, which keeps "never asked" apart from "asked
        // with wrong fields".
        std::optional<Shown> shown;
        // Runs while the question is open and notes what the person would see at that moment.
        // Reading the fields after trigger() would also pass if they were filled in too late.
        app.dialogs.onAsk = [&](const UiPort::Question& question) {
            if (question.text != "Download ROM?") return;
            QCOMPARE(question.detail, "SR-005 at $05000");
            shown = Shown{pages(app)->currentIndex(), app.child<QLineEdit>("EdtROMNum")->text(),
                          app.child<QLineEdit>("EdtROMAddress")->text(),
                          app.child<QRadioButton>("RadioSRAM")->isChecked()};
        };
        // Answers No: only the state before the download matters here.
        app.dialogs.answers = {false};

        app.child<QMenu>("PopListTarv")->findChild<QAction*>(item)->trigger();

        // Must come before the reads of shown below, which need a value.
        QVERIFY(shown.has_value());
        QCOMPARE(shown->tab, kRomTab);
        QCOMPARE(shown->number, "5");
        QCOMPARE(shown->address, "$05000");
        QVERIFY(shown->sram);
    }

    void saveIsOffWhereThereIsNothingToSave() {
        AppHarness app;
        startWithoutAuto(app);
        auto saveEnabled = [&] {
            const bool button = app.child<QPushButton>("BtnSave")->isEnabled();
            const bool item = app.child<QAction>("MainSaveAs")->isEnabled();
            // 1 means both controls are on, 0 both are off. -1 means that they disagree, which
            // matches no expected value and so fails on every tab.
            return button && item ? 1 : (!button && !item ? 0 : -1);
        };
        const int expected[] = {1, 1, 0, 0};  // ROM, SR, FLASH, MOD without a file
        for (int tab = 0; tab < 4; ++tab) {
            pages(app)->setCurrentIndex(tab);
            QCOMPARE(saveEnabled(), expected[tab]);
        }
        // Ctrl+S on the FLASH tab asks nothing.
        pages(app)->setCurrentIndex(kFlashTab);
        // trigger() on a disabled action does nothing, so no file dialog may appear.
        app.child<QAction>("MainSaveAs")->trigger();
        QVERIFY(app.dialogs.dialogs.empty());

        // With a MOD file open, Save writes its edits.
        QVERIFY(Drop(app.window.get(), app.writeFile("three.mod", ModBytes(NumberedPages(3)))));
        QCOMPARE(pages(app)->currentIndex(), kModTab);
        QCOMPARE(saveEnabled(), 1);
        app.child<QLineEdit>("EdtTitle")->setText("Saved by Save");
        app.child<QPushButton>("BtnSave")->click();
        // The open file already has a name, so Save writes straight to it without a dialog.
        QVERIFY(app.dialogs.dialogs.empty());
        // Looks at the bytes on disk, not at the model, to prove that the edit was written.
        QVERIFY(app.readFile("three.mod").find("Saved by Save") != std::string::npos);
    }

    void fileDialogsStartInTheLastFolderAfterARestart() {
        AppHarness app;
        startWithoutAuto(app);
        // ROM and SR files get different folders, so a mix-up of the two remembered places would
        // show.
        std::filesystem::create_directories(app.path("roms"));
        std::filesystem::create_directories(app.path("sets"));
        QVERIFY(WriteRomFile(app.path("roms/maths.rom"), Counting(1)).ok());
        app.dialogs.fileNames = {app.path("roms/maths.rom")};
        app.child<QAction>("MainOpen")->trigger();
        pages(app)->setCurrentIndex(kSrTab);
        app.dialogs.fileNames = {app.path("sets/mine.sr")};
        app.child<QAction>("MainSaveAs")->trigger();
        QVERIFY(std::filesystem::exists(app.path("sets/mine.sr")));
        app.exit();
        // ini() reads the file anew after the windows are gone, so the folder must have been
        // written and not just kept in memory.
        QCOMPARE(app.ini().ReadString("WindowsPositions", "LastRomFolder", ""), app.path("roms"));

        // Clears the record of the first run, so that dialogs 0 and 1 below belong to the second
        // one.
        app.dialogs = ScriptedUi{};
        // Plain start(), because startWithoutAuto() would overwrite the INI file and the folders
        // saved in it.
        app.start();
        app.child<QAction>("MainOpen")->trigger();
        pages(app)->setCurrentIndex(kSrTab);
        app.child<QAction>("MainSaveAs")->trigger();

        QCOMPARE(app.dialogs.dialogs.size(), 2u);
        QCOMPARE(app.dialogs.dialogs[0].initialDir, app.path("roms"));
        QCOMPARE(app.dialogs.dialogs[1].initialDir, app.path("sets"));
        // "no open file" is a panel text, never a proposed file name.
        for (const UiPort::FileDialog& dialog : app.dialogs.dialogs) QCOMPARE(dialog.fileName, "");
    }

    void questionsNameTheFileAndTheTarget() {
        AppHarness app;
        startWithoutAuto(app);
        QVERIFY(WriteRomFile(app.path("maths.rom"), Counting(1)).ok());
        app.dialogs.fileNames = {app.path("maths.rom")};
        app.child<QAction>("MainOpen")->trigger();
        app.child<QLineEdit>("EdtROMNum")->setText("6");
        // With No as the answer nothing is uploaded; the question is recorded all the same, and
        // its detail is what counts.
        app.dialogs.answers = {false};
        app.child<QPushButton>("BtnUpload")->click();
        // The number typed above gives both parts of the target: 6 becomes SR-006 and address
        // $06000.
        QCOMPARE(app.dialogs.last(ScriptedUi::Event::Confirm)->detail,
                 "maths.rom to SR-006 at $06000");

        const std::array<SettingsRegister, SrSetSize> registers{};
        const std::array<std::string, SrSetSize> comments{};
        QVERIFY(WriteSrFile(app.path("set.sr"), registers, comments).ok());
        // The drop also brings the SR tab to the front, so the same upload button now offers the
        // register set and no longer the ROM.
        QVERIFY(Drop(app.window.get(), app.path("set.sr")));
        app.dialogs.answers = {false};
        app.child<QPushButton>("BtnUpload")->click();
        QCOMPARE(app.dialogs.last(ScriptedUi::Event::Confirm)->detail,
                 "set.sr to SRAM register set 0 ($FFF00 to $FFF3F)");
    }

    void connectingShowsWhatItFound() {
        SimConfig none;
        // An empty list of attached devices makes the simulator a computer with nothing plugged
        // in.
        none.attached.clear();
        AppHarness app(none);
        app.start();
        QCOMPARE(Label(app, "PnlStatus"), "No Tarvel found");
        QCOMPARE(Label(app, "StatusPanel0"), "Tarvel DISCONNECTED");
        // Connecting by hand must end with the same message as the attempt at start-up.
        app.child<QAction>("Connect")->trigger();
        QCOMPARE(Label(app, "PnlStatus"), "No Tarvel found");
    }

    void srDownloadNamesWhatTheFilePanelShows() {
        AppHarness app;
        startWithoutAuto(app);
        pages(app)->setCurrentIndex(kSrTab);
        app.child<QPushButton>("BtnDownload")->click();
        QCOMPARE(Label(app, "PnlFilename"), "Downloaded SR");
        QVERIFY(app.window->windowTitle().startsWith("Downloaded SR"));
    }

    void aWipeMarksTheListStale() {
        AppHarness app;
        PlantSramRom(*app.sim, 5);
        startWithoutAuto(app);
        pages(app)->setCurrentIndex(kSrTab);
        app.child<QPushButton>("BtnContents")->click();
        QTreeWidget* list = app.child<QTreeWidget>("LstContents");
        // Row 0 exists because page 5 was planted before the start.
        list->topLevelItem(0)->setSelected(true);

        app.child<QMenu>("PopListTarv")->findChild<QAction*>("PopSRAMWipe")->trigger();

        // The old rows must be gone, since they describe contents that the wipe removed; one line
        // takes their place.
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), ContentsList::kStaleText);
        // Without flags the line cannot be selected, so no popup action can take it for a ROM.
        QCOMPARE(list->topLevelItem(0)->flags(), Qt::NoItemFlags);
        // A new listing replaces the line with what the device holds now.
        app.child<QPushButton>("BtnContents")->click();
        // After the wipe the new list may well be empty, and then the loop below checks nothing;
        // the model's own flag covers that case.
        QVERIFY(!app.window->model().contents.Stale());
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QVERIFY(list->topLevelItem(i)->text(0) != ContentsList::kStaleText);
        }
    }
};

// Supplies main() with a QApplication and runs the slots. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DesktopHabitsTest)
#include "DesktopHabitsTest.moc"
