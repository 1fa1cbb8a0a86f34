/*
 * Tests the register and FLASH tabs of the main window through its real widgets, with a simulated
 * device behind them. Tests that need ROMs to list plant them in the simulator with putRom before
 * the application starts; the others begin from startWithoutAuto. Input goes through mouse and key
 * events where a person's path matters, and results are read from three places that must agree:
 * the widgets, the window's model and the simulator's memory. Device workflows run inside the
 * click that starts them, so a look at the state in mid-run needs a timer queued before that
 * click.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <initializer_list>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "SrTreeView.h"
#include "UpDownEdit.h"
#include "handler/FlashPage.h"
#include "handler/RomHandler.h"
#include "handler/SrTree.h"
#include "model/MemoryMap.h"

namespace {

// Positions in PageControl, so they must follow the order of its tabs; tab 0 is the one a download
// switches to.
constexpr int kSrTab = 1;
constexpr int kFlashTab = 2;

// LCD display codes of the listed ROMs' names and revisions.
constexpr std::uint16_t kLcdA = 0x01;
constexpr std::uint16_t kLcdB = 0x02;
constexpr std::uint16_t kLcdMark = 0x80;  // ends a function name

// A ROM page head with an MCODE name in front of the first function's entry
// (the name "AB", stored last character first) and the revision "AB12".
void putRom(SimulatedTarvel& sim, MemoryType memory, int page, std::uint16_t xrom) {
    const std::uint32_t base = RomAddress(page);
    // The entry lies 0x40 words into the page, leaving room in front of it for the name.
    const std::uint32_t entry = 0x040;
    // The entry address is split over two words, high part first: 0x040 gives 0x00 and 0x40. The 2
    // in the second word is what the list later shows as "002".
    const std::uint16_t head[] = {xrom, 2, entry >> 8, entry & 0xFF};
    auto put = [&](std::uint32_t address, std::uint16_t word) {
        memory == MemoryType::Flash ? sim.setFlash(address, word) : sim.setSram(address, word);
    };
    // The rest of the head is zeroed, so nothing left in the page can be read as further entries.
    for (std::uint32_t k = 0; k < PageHeadWords; ++k) put(base + k, k < 4 ? head[k] : 0);
    // Read backwards from the entry, 0x03F gives A and 0x03E gives B with the end mark, hence
    // "AB".
    put(base + entry - 1, kLcdA);
    put(base + entry - 2, kLcdB | kLcdMark);
    // The revision is also read from the high address down: FFE is A, FFD is B, FFC is 1 and FFB
    // is 2. The digits keep their low six bits, so '1' is stored as 0x31.
    const std::uint16_t revision[] = {'2' & 0x3F, '1' & 0x3F, kLcdB, kLcdA};  // FFBh..FFEh
    for (std::uint32_t k = 0; k < 4; ++k) put(base + 0xFFB + k, revision[k]);
}

// Every SRAM page head wiped, so only the planted ROMs are listed.
void wipeSramHeads(SimulatedTarvel& sim) {
    // MaxSramRom is itself a valid page, so the loop includes it. Only the heads are overwritten;
    // the rest of each page keeps its content.
    for (int page = 0; page <= MaxSramRom; ++page) {
        for (std::uint32_t k = 0; k < PageHeadWords; ++k) {
            sim.setSram(RomAddress(page) + k, ErasedWord);
        }
    }
}

// All columns in order, so that one comparison covers a whole row.
QStringList rowTexts(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
    return cells;
}

// Writes the window's picture when TARVEL_SCREENSHOTS names a folder.
void screenshot(QWidget* window, const char* name) {
    const QString folder = qEnvironmentVariable("TARVEL_SCREENSHOTS");
    // Without the variable nothing is drawn or written, so ordinary runs leave no files behind.
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

}  // namespace

// Each test builds its own AppHarness, so registers, INI settings and simulated memory never carry
// over from one test to the next.
class HandlerTabsTest : public QObject {
    Q_OBJECT

  private:
    static void startWithoutAuto(AppHarness& app, const std::string& extraIni = "") {
        // The INI file has to exist before start(), which brings up the window with these
        // settings. `extraIni` follows the UserInterface section, so other settings need their own
        // section header.
        app.writeIni("[UserInterface]\nAutoFindROM=0\n" + extraIni);
        app.start();
    }

    // Selecting everything first makes the keys replace the old text. Real key events also pass
    // through the field's input checks, which setText would bypass.
    static void type(QLineEdit* edit, const QString& keys) {
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

    static void click(AppHarness& app, const char* button) {
        QTest::mouseClick(app.child<QPushButton>(button), Qt::LeftButton);
    }

    static SrTreeView* tree(AppHarness& app) { return app.child<SrTreeView>("TreeViewSR"); }

    // Clicks a node of the register tree where the person would.
    static void clickNode(AppHarness& app, int node) {
        SrTreeView* view = tree(app);
        QTreeWidgetItem* item = view->itemOfNode(node);
        // A child of a collapsed item has no visible rectangle to click, so its page is opened
        // first and the item is then scrolled into view.
        if (item->parent() != nullptr) item->parent()->setExpanded(true);
        view->scrollToItem(item);
        // visualItemRect is relative to the viewport, so the click has to go there and not to the
        // tree widget.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(item).center());
    }

    // Reads the model and not the widgets, so a test can tell a changed register from a changed
    // display.
    static int registerValue(AppHarness& app, int page, int bank) {
        return app.window->model().handler.Sr.SrValues[SrIndex(page, bank)];
    }

    static QString caption(AppHarness& app, int node) {
        return tree(app)->itemOfNode(node)->text(0);
    }

    static QTreeWidget* contents(AppHarness& app) { return app.child<QTreeWidget>("LstContents"); }

    // Column 4 holds the ROM's place, such as "FL-012". Looking rows up by it keeps working after
    // the list is sorted. The result is null if no row has the tag, so callers must name a listed
    // one.
    static QTreeWidgetItem* rowWithTag(AppHarness& app, const QString& tag) {
        QTreeWidget* list = contents(app);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(4) == tag) return list->topLevelItem(i);
        }
        return nullptr;
    }

    static void doubleClickRow(AppHarness& app, const QString& tag) {
        QTreeWidget* list = contents(app);
        const QPoint at = list->visualItemRect(rowWithTag(app, tag)).center();
        // The plain click comes first, as it does with a person's hand, so the row is already
        // current when the double click arrives.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Finds the action by object name inside its menu, so it can be triggered without opening the
    // popup.
    static QAction* popupItem(AppHarness& app, const char* menu, const char* item) {
        return app.child<QMenu>(menu)->findChild<QAction*>(item);
    }

    // A start with FLASH ROM 12 (XROM 5) and SRAM ROM 5 (XROM 9) listed.
    static void startListed(AppHarness& app) {
        // The memory is prepared before the application starts and the listing runs last. When the
        // final click returns, the list is filled and the register tab is in front.
        wipeSramHeads(*app.sim);
        putRom(*app.sim, MemoryType::Flash, 12, 5);
        putRom(*app.sim, MemoryType::Sram, 5, 9);
        startWithoutAuto(app);
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        click(app, "BtnContents");
    }

  private slots:
    void bitBoxesNumberAndCommentEditARegister() {
        AppHarness app;
        startWithoutAuto(app);
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        const int node = SrTree::BankNode(8, 1);
        // Every bank starts at 3FF. A bank that is not selected shows the short caption; selecting
        // it adds the brackets, the decoded state and the comment.
        QCOMPARE(caption(app, node), "Bank 1   $3FF");

        clickNode(app, node);
        QCOMPARE(caption(app, node), "Bank 1 [$3FF] SR-063 / [IO-sram] / ");
        QCOMPARE(app.child<QLabel>("LblHex")->text(), "$3FF");
        QCOMPARE(app.child<QLabel>("LblBin")->text(), "1111111111");
        QCOMPARE(app.child<QCheckBox>("ChkWProtect")->text(), "SRAM I/O (else FLASH)");
        QVERIFY(app.child<QCheckBox>("ChkWProtect")->isChecked());
        // With the register set to SRAM only the low six bits are the ROM number, so 3FF gives 63.
        QCOMPARE(app.child<QLineEdit>("EdtROMNumber")->text(), "63");

        // Enabled, then FLASH: bits 6 and 7 become ROM number bits.
        QTest::mouseClick(app.child<QCheckBox>("ChkEnable"), Qt::LeftButton);
        QTest::mouseClick(app.child<QCheckBox>("ChkFlash"), Qt::LeftButton);
        // Enabling clears 0x200, which gives 1FF, and choosing FLASH clears 0x100, which gives
        // 0FF. All eight low bits now count as the ROM number, so it grows from 63 to 255.
        QCOMPARE(caption(app, node), "Bank 1 [$0FF] FL-255 / [enabled] / ");
        QCOMPARE(app.child<QLineEdit>("EdtROMNumber")->text(), "255");
        QCOMPARE(app.child<UpDownEdit>("UpDnROMNum")->maximum(), 255);
        // The two boxes for bits 6 and 7 are locked, since changing them would now change the ROM
        // number.
        QVERIFY(!app.child<QCheckBox>("ChkSRAM")->isEnabled());
        QVERIFY(!app.child<QCheckBox>("ChkWProtect")->isEnabled());
        QCOMPARE(app.child<QCheckBox>("ChkWProtect")->text(), "WRITE PROTECT");

        // A typed number is reduced to the register's 8 bits; a minus sign is
        // refused as it is typed.
        auto* number = app.child<QLineEdit>("EdtROMNumber");
        // 300 is 0x12C, and its low eight bits are 0x2C, or 44. Page 44 starts at 44 * 0x1000 =
        // $2C000.
        type(number, "300");
        QCOMPARE(number->text(), "44");
        QCOMPARE(app.child<QLineEdit>("EdtROMAddr")->text(), "$2C000");
        type(number, "-5");
        QCOMPARE(number->text(), "5");
        // Puts 44 back after the minus sign check, as the caption and the upload below expect 02C.
        type(number, "44");

        type(app.child<QLineEdit>("EdtComment"), "Maths");
        // The comment appears in the caption as it is typed, and the register value must not move
        // with it.
        QCOMPARE(caption(app, node), "Bank 1 [$02C] FL-044 / [enabled] / Maths");
        QCOMPARE(registerValue(app, 8, 1), 0x02C);
        QCOMPARE(QString::fromStdString(app.window->model().handler.Sr.SrComments[SrIndex(8, 1)]),
                 "Maths");

        // The set the tree shows is the one an upload writes (set 0, SRAM).
        click(app, "BtnUpload");
        // The edited bank is stored at its own index within set 0. Its untouched neighbour, bank
        // 0, must still arrive as 3FF.
        QCOMPARE(int(app.sim->sram(SrSetAddress(0) + SrIndex(8, 1))), 0x02C);
        QCOMPARE(int(app.sim->sram(SrSetAddress(0) + SrIndex(8, 0))), 0x3FF);
    }

    void pageNodeShowsItsDescriptionReadOnly() {
        AppHarness app;
        startWithoutAuto(app);
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        clickNode(app, SrTree::BankNode(8, 0));
        // Gives bank 0 a value other than its default: 3FF without 0x200 is 1FF. If the Default
        // button acted on the bank from the page node, the last check would notice.
        QTest::mouseClick(app.child<QCheckBox>("ChkEnable"), Qt::LeftButton);

        clickNode(app, SrTree::PageNode(8));
        click(app, "BtnDefault");  // nothing for a page

        // The comment field shows the page's fixed description and is locked, because a page node
        // has no register to edit.
        QCOMPARE(app.child<QLineEdit>("EdtComment")->text(), "Port 1 Lower page");
        QVERIFY(!app.child<QLineEdit>("EdtComment")->isEnabled());
        QVERIFY(!app.child<UpDownEdit>("UpDnROMNum")->isEnabled());
        QCOMPARE(app.child<QLabel>("LblHex")->text(), "$xxx");
        for (const char* box : {"ChkEnable", "ChkFlash", "ChkSRAM", "ChkWProtect"}) {
            QVERIFY(!app.child<QCheckBox>(box)->isEnabled());
        }
        // Neither selecting the page nor pressing Default has touched the bank below it.
        QCOMPARE(registerValue(app, 8, 0), 0x1FF);
    }

    void expandedStateFollowsViewButtonAndPopup() {
        AppHarness app;
        startWithoutAuto(app);
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        SrTreeView* view = tree(app);
        // The view and the model each keep the expanded state, so both are asked; a collapse made
        // in one has to reach the other.
        auto pageExpanded = [&](int page) { return view->topLevelItem(page)->isExpanded(); };
        auto modelExpanded = [&](int page) {
            return app.window->model().handler.Tree.Nodes()[SrTree::PageNode(page)].expanded;
        };

        click(app, "BtnExpand");
        QCOMPARE(app.child<QPushButton>("BtnExpand")->text().remove('&'), "Collapse All");
        for (int page = 0; page < 16; ++page) QVERIFY(pageExpanded(page));

        // The person collapses page 3 with its arrow; the model knows.
        view->collapseItem(view->topLevelItem(3));
        // The collapse was made in the view alone, so this passes only if the view reports it to
        // the model.
        QVERIFY(!modelExpanded(3));

        const QList<QAction*> items = app.child<QMenu>("PopSR")->actions();
        // The action is taken by position, so its caption is checked first to be sure it is the
        // intended one.
        QCOMPARE(items.at(3)->text(), "Collapse Page 8-F");
        items.at(3)->trigger();
        for (int page = 0; page < 16; ++page) {
            // Pages 8 to 15 are now closed by the popup and page 3 by hand, which leaves 0-2 and
            // 4-7 open.
            QCOMPARE(pageExpanded(page), page < 8 && page != 3);
            QCOMPARE(modelExpanded(page), pageExpanded(page));
        }
        // Some pages are still open, so the button keeps offering to collapse; only when all are
        // closed does it change back.
        QCOMPARE(app.child<QPushButton>("BtnExpand")->text().remove('&'), "Collapse All");

        click(app, "BtnExpand");
        for (int page = 0; page < 16; ++page) QVERIFY(!pageExpanded(page));
        QCOMPARE(app.child<QPushButton>("BtnExpand")->text().remove('&'), "Expand All");
    }

    void listTarvFillsTheListAndADoubleClickAssignsARow() {
        AppHarness app;
        startListed(app);

        QTreeWidget* list = contents(app);
        // Exactly two rows: the SRAM heads were wiped, and in FLASH only page 12 was given a ROM.
        QCOMPARE(list->topLevelItemCount(), 2);
        // The columns are XROM, name, revision, the second head word and the ROM's place. Before
        // any sorting the FLASH row comes first.
        QCOMPARE(rowTexts(list->topLevelItem(0)),
                 (QStringList{"005", "AB", "AB12", "002", "FL-012"}));
        QCOMPARE(rowTexts(list->topLevelItem(1)),
                 (QStringList{"009", "AB", "AB12", "002", "SR-005"}));
        QCOMPARE(app.child<QLabel>("PnlStatus")->text(), "DONE");

        // "Rom #" clicked twice: descending, the SR- row first.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                              QPoint(list->header()->sectionViewportPosition(4) + 5, 5));
        }
        QCOMPARE(list->topLevelItem(0)->text(4), "SR-005");

        // The values combine place and memory: FLASH 12 is just 0x00C, while SRAM 5 is 0x100 + 5 =
        // 0x105 and also reads as write enabled.
        const struct {
            int bank;
            const char* tag;
            int value;
            const char* caption;
        } cases[] = {
            {0, "FL-012", 0x00C, "Bank 0 [$00C] FL-012 / 005 / AB / AB12 / [enabled] / "},
            {1, "SR-005", 0x105, "Bank 1 [$105] SR-005 / 009 / AB / AB12 / [write enabled] / "},
        };
        for (const auto& c : cases) {
            // The bank is selected first because the double click assigns the row to the selected
            // node.
            const int node = SrTree::BankNode(8, c.bank);
            clickNode(app, node);
            doubleClickRow(app, c.tag);
            QCOMPARE(caption(app, node), c.caption);
            QCOMPARE(registerValue(app, 8, c.bank), c.value);
            // The mask drops the SRAM bit: 0x105 leaves 5. FLASH 12 is below 64, so the same mask
            // leaves it whole.
            QCOMPARE(app.child<QLineEdit>("EdtROMNumber")->text(), QString::number(c.value & 0x3F));
            // Selecting the bank again selects its ROM's row, and only that one.
            clickNode(app, SrTree::PageNode(0));
            // Going through another node first makes this a real change of selection. The whole
            // selection is compared, so a row left over from the case before would fail.
            clickNode(app, node);
            QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{rowWithTag(app, c.tag)});
        }
        screenshot(app.window.get(), "settings-registers");
    }

    void listPopupDownloadsAndWipes() {
        AppHarness app;
        startListed(app);
        QTreeWidget* list = contents(app);
        QVERIFY(popupItem(app, "PopListTarv", "PopDownload")->isEnabled());

        // Selected directly, as the popup works on the selected rows and not on the place of a
        // click.
        rowWithTag(app, "SR-005")->setSelected(true);
        popupItem(app, "PopListTarv", "PopDownload")->trigger();
        // The download switches to the first tab and sets the top bar to the ROM's place. Page 5
        // starts at 5 * 0x1000 = $05000.
        QCOMPARE(app.child<QTabWidget>("PageControl")->currentIndex(), 0);
        QVERIFY(app.child<QRadioButton>("RadioSRAM")->isChecked());
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), "5");
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), "$05000");
        QCOMPARE(app.child<QLabel>("PnlFilename")->text(), "Downloaded ROM");
        // The first word of the page is the XROM number, 9 for the planted SRAM ROM, so the right
        // page was read.
        QCOMPARE(int(app.window->model().handler.CurrentRom[0]), 9);

        // Both rows are selected on purpose, to show that a wipe of SRAM leaves the FLASH ROM
        // among them alone.
        list->selectAll();
        popupItem(app, "PopListTarv", "PopSRAMWipe")->trigger();
        QCOMPARE(app.sim->sram(RomAddress(5)), ErasedWord);
        QCOMPARE(int(app.sim->flash(RomAddress(12))), 5);  // FLASH rows are skipped
    }

    void deviceControlsFollowConnectionAndRunningWorkflows() {
        AppHarness app;
        startWithoutAuto(app);
        // The buttons that need the device, spread over several tabs; enabled state can be read
        // whether or not their tab is in front.
        const std::vector<QWidget*> buttons = {app.child<QPushButton>("BtnContents"),
                                               app.child<QPushButton>("BtnEraseSector"),
                                               app.child<QPushButton>("BtnEraseAll"),
                                               app.child<QPushButton>("BtnCheckEmptySector"),
                                               app.child<QPushButton>("BtnCheckEmptyAll"),
                                               app.child<QPushButton>("BtnReadType"),
                                               app.child<QPushButton>("BtnResetFLASH"),
                                               app.child<QPushButton>("BtnUpload")};
        const QList<QAction*> items = app.child<QMenu>("PopListTarv")->actions() +
                                      app.child<QMenu>("PopEraseFlash")->actions();
        // True only when every button and menu item has the expected state. A mixture fails for
        // both values, so deviceEnabled(false) asks for more than !deviceEnabled(true).
        auto deviceEnabled = [&](bool expected) {
            for (QWidget* button : buttons) {
                if (button->isEnabled() != expected) return false;
            }
            for (QAction* item : items) {
                if (item->isEnabled() != expected) return false;
            }
            return true;
        };
        QVERIFY(deviceEnabled(true));

        // While the listing runs nothing else may start, and the tabs and the
        // top bar stay as they were.
        bool lockedWhileListing = false;
        QTimer::singleShot(0, app.window.get(), [&] {
            // Evaluated inside the listing, when the workflow processes events. The results are
            // kept in a flag because the check belongs to that moment, not to the time after the
            // click returns.
            lockedWhileListing = deviceEnabled(false) &&
                                 !app.child<QTabWidget>("PageControl")->tabBar()->isEnabled() &&
                                 !app.child<QPushButton>("BtnOpen")->isEnabled() &&
                                 !app.child<QAction>("Disconnect")->isEnabled();
        });
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        click(app, "BtnContents");
        QVERIFY(lockedWhileListing);
        // The lock must be lifted again once the listing ends, before the connection is tested by
        // itself.
        QVERIFY(deviceEnabled(true));
        QVERIFY(app.child<QTabWidget>("PageControl")->tabBar()->isEnabled());

        app.child<QAction>("Disconnect")->trigger();
        QVERIFY(deviceEnabled(false));
        app.child<QAction>("Connect")->trigger();
        QVERIFY(deviceEnabled(true));
    }

    void flashTabChecksErasesAndRereadsTheType() {
        AppHarness app;
        startWithoutAuto(app);
        // One programmed word at the very end makes the check read the sector through to its last
        // address.
        app.sim->setFlash(0xFFFFF, 0x123);  // the last word of the top sector
        auto* pages = app.child<QTabWidget>("PageControl");
        auto* lines = app.child<QListWidget>("LstFLASHErase");
        auto* status = app.child<QLabel>("PnlStatus");

        pages->setCurrentIndex(kFlashTab);
        QCOMPARE(lines->count(), 35);
        // The sector covers 0x2000 words, two pages from 0xFE000 / 0x1000 = 254 on; the upper one
        // is given as the register sets.
        QCOMPARE(lines->item(34)->text(), "FE000-FFFFF  SECTOR 34   ROM 254 + SR's");
        QCOMPARE(app.child<QLabel>("LblType")->text(), "Type: 22C4 Top Boot Block");
        QCOMPARE(app.child<QLabel>("LblSRAMType")->text(), "DOUBLE SRAM Size");

        lines->scrollToItem(lines->item(34));
        // Selects the last sector, which both the single check and the erase below work on.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualItemRect(lines->item(34)).center());
        click(app, "BtnCheckEmptySector");
        // The status names the first address that is not blank, here the one word planted above.
        QCOMPARE(status->text(), "NOT ERASED @ $FFFFF");

        // The lines show each sector's check while it runs.
        QString shownWhileChecking;
        QTimer::singleShot(0, app.window.get(),
                           [&] { shownWhileChecking = lines->item(0)->text(); });
        click(app, "BtnCheckEmptyAll");
        // Everything before kResultColumn is the fixed sector text; mid() leaves only the result.
        QCOMPARE(shownWhileChecking.mid(FlashPage::kResultColumn), "CHECKING");
        screenshot(app.window.get(), "erase-flash");
        for (int i = 0; i < lines->count(); ++i) {
            const QString result = lines->item(i)->text().mid(FlashPage::kResultColumn);
            // Only the planted sector fails, and the run goes on to the end instead of stopping at
            // a failure.
            QCOMPARE(result, i == 34 ? "NOT ERASED @ $FFFFF" : "ERASED");
        }

        // Erase the selected sector, answered No first, then Yes.
        QCOMPARE(lines->currentRow(), 34);
        // Taken before the erase, because the question quotes the line as it stands, with the
        // result of the check included.
        const QString line = lines->item(34)->text();
        // Answers are used up in order: the refusal must leave the word at 0x123, and only the
        // second click may erase it.
        app.dialogs.answers = {false, true};
        click(app, "BtnEraseSector");
        QCOMPARE(int(app.sim->flash(0xFFFFF)), 0x123);
        click(app, "BtnEraseSector");
        QCOMPARE(app.sim->flash(0xFFFFF), ErasedWord);
        QCOMPARE(status->text(), "ERASING DONE");
        const std::string question = "Erase " + line.toStdString() + "?";
        // Both clicks asked the same question, so the refused erase did not alter the line.
        QCOMPARE(app.dialogs.confirmations(), (std::vector<std::string>{question, question}));

        popupItem(app, "PopEraseFlash", "PopCheckSector")->trigger();
        QCOMPARE(status->text(), "SECTOR ERASED");

        // A fresh type read replaces the lines, results and all.
        click(app, "BtnReadType");
        QCOMPARE(lines->count(), 35);
        // The result column is gone and the text is back to the plain sector line, while the
        // selection stays on row 34.
        QCOMPARE(lines->item(34)->text(), "FE000-FFFFF  SECTOR 34   ROM 254 + SR's");
        QCOMPARE(lines->currentRow(), 34);
    }

    // "Chk All Empty" ends on its closing status, and a run stopped part way
    // leaves no earlier run's result on the lines it did not reach.
    void checkAllEndsCleanAndAStopLeavesNoStaleLines() {
        AppHarness app;
        startWithoutAuto(app);
        auto* lines = app.child<QListWidget>("LstFLASHErase");
        auto* status = app.child<QLabel>("PnlStatus");
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kFlashTab);
        auto result = [lines](int i) {
            return lines->item(i)->text().mid(FlashPage::kResultColumn);
        };

        click(app, "BtnCheckEmptyAll");
        QCOMPARE(status->text(), "ALL ERASED");
        // The first run fills every line with a result, which gives the stopped run something
        // stale to clear.
        for (int i = 0; i < lines->count(); ++i) QCOMPARE(result(i), "ERASED");

        // Stop while the fourth sector is being checked.
        QTimer watch;
        // With interval 0 the timer fires on each pass of the event loop, so it sees the result
        // change while the check is running.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, app.window.get(), [&] {
            if (result(3) != "CHECKING") return;
            // Stopped before the click, so a nested pass of the event loop cannot press Stop a
            // second time.
            watch.stop();
            click(app, "BtnStop");
        });
        watch.start();
        click(app, "BtnCheckEmptyAll");
        QCOMPARE(status->text(), "STOPPED");
        for (int i = 0; i < lines->count(); ++i) {
            QCOMPARE(result(i), i < 3 ? "ERASED" : "");
        }
    }

    void splitterKeepsThePanelWidthFromTheIni() {
        AppHarness app;
        startWithoutAuto(app, "[WindowsPositions]\nROMHandlerSplitter=420\n");
        app.child<QTabWidget>("PageControl")->setCurrentIndex(kSrTab);
        auto* panel = app.child<QWidget>("PnlRight");
        // The width comes from the INI file, and resizing the window must give the difference to
        // the other side of the splitter.
        QCOMPARE(panel->width(), 420);
        app.window->resize(900, 700);
        QCOMPARE(panel->width(), 420);

        // The position is written when the application closes, so the file is read only
        // afterwards. The default of -1 makes an absent entry fail.
        app.exit();
        QCOMPARE(app.ini().ReadInteger("WindowsPositions", "ROMHandlerSplitter", -1), 420);
    }
};

QTEST_MAIN(HandlerTabsTest)
#include "HandlerTabsTest.moc"
