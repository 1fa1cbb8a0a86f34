/*
 * Drives a DeviceMapView on its own, without the main window, and checks what it reports for
 * mouse, keyboard, drop and menu input. DemoMap supplies a map with one occupied page in each
 * memory, and Watch copies the view's signals into a Reported record in the order they arrive. The
 * tests check the size or the whole content of those vectors, so an extra signal fails them just
 * as a missing one does. Tests that aim at a cell's pixels start with ShowWatched, which fills and
 * shows the view before any cell is located.
 */
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "DeviceMapView.h"
#include "FileDrop.h"
#include "device/DeviceConnection.h"

namespace {

// The demo ROM in FLASH 10 (sector 1) and SRAM 3, everything else free.
DeviceMap DemoMap() {
    ContentsList list;
    const RomLocation demos[] = {{MemoryType::Flash, 10}, {MemoryType::Sram, 3}};
    for (const RomLocation location : demos) {
        // Both rows carry the same XROM and name, so only the location tells the two pages apart.
        ContentsRow row = ContentsRow::At(location);
        row.cells[ContentsRow::Xrom] = "016";
        row.cells[ContentsRow::Name] = "DEMO";
        list.AddRow(row);
    }
    return DeviceMap(list, DeviceConnection::kFlashTopBoot);
}

}  // namespace

class DeviceMapViewTest : public QObject {
    Q_OBJECT

  private:
    // One vector per signal, appended to in the order of emission, so both the count and the
    // sequence can be checked.
    struct Reported {
        std::vector<RomLocation> selected;
        std::vector<MemoryType> registers;
        std::vector<RomLocation> disassemble;
        std::vector<std::pair<RomLocation, QString>> dropped;
        std::vector<int> erase;
    };
    // The lambdas hold a reference to `reported`, so it must stay alive for as long as `view` can
    // still emit.
    static void Watch(DeviceMapView& view, Reported& reported) {
        QObject::connect(&view, &DeviceMapView::pageSelected,
                         [&](RomLocation at) { reported.selected.push_back(at); });
        QObject::connect(&view, &DeviceMapView::registerSetsSelected,
                         [&](MemoryType memory) { reported.registers.push_back(memory); });
        QObject::connect(&view, &DeviceMapView::disassembleRequested,
                         [&](RomLocation at) { reported.disassemble.push_back(at); });
        QObject::connect(&view, &DeviceMapView::fileDropped,
                         [&](RomLocation at, const QString& path) {
                             reported.dropped.push_back({at, path});
                         });
        QObject::connect(&view, &DeviceMapView::eraseSectorRequested,
                         [&](int sector) { reported.erase.push_back(sector); });
    }
    // The demo map shown and exposed, its signals watched.
    static bool ShowWatched(DeviceMapView& view, Reported& reported) {
        // The map is set before Watch connects, so nothing emitted by setMap itself would be
        // recorded. The result is false if the window never gets on screen.
        view.setMap(DemoMap());
        view.show();
        Watch(view, reported);
        return QTest::qWaitForWindowExposed(&view);
    }
    // The rectangle is in the view's own coordinates, so the point can go straight into events
    // sent to the view.
    static QPoint Centre(const DeviceMapView& view, RomLocation at) {
        return view.cellRect(at).center();
    }

  private slots:
    void clicksAndKeysSelectPages() {
        DeviceMapView view;
        Reported reported;
        QVERIFY(ShowWatched(view, reported));

        QTest::mouseClick(&view, Qt::LeftButton, {}, Centre(view, {MemoryType::Flash, 10}));
        QVERIFY((reported.selected == std::vector<RomLocation>{{MemoryType::Flash, 10}}));
        // Both pages get a double click, but only FLASH 10 holds a ROM, so exactly one request is
        // expected. These clicks may also report selections, hence the clear below before the
        // keyboard part.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, Centre(view, {MemoryType::Flash, 10}));
        QTest::mouseDClick(&view, Qt::LeftButton, {}, Centre(view, {MemoryType::Flash, 11}));
        QCOMPARE(reported.disassemble.size(), std::size_t{1});  // a free page has nothing to list
        QVERIFY(reported.disassemble[0] == (RomLocation{MemoryType::Flash, 10}));
        reported.selected.clear();

        // Arrows move without selecting; Enter selects. Down from the last
        // FLASH row reaches SRAM, and below SRAM lies its register area.
        struct Step {
            Qt::Key key;
            RomLocation lands;
        };
        // The steps run in sequence, each starting where the one before ended. Down goes from 11
        // to 43, so a row is 32 pages wide; the second Up is already in the first row and must
        // stay on 11.
        const Step steps[] = {
            {Qt::Key_Left, {MemoryType::Flash, 10}},  // after the click on 11
            {Qt::Key_Right, {MemoryType::Flash, 11}}, {Qt::Key_Down, {MemoryType::Flash, 43}},
            {Qt::Key_Up, {MemoryType::Flash, 11}},    {Qt::Key_Up, {MemoryType::Flash, 11}},
        };
        for (const Step& step : steps) {
            QTest::keyClick(&view, step.key);
            QVERIFY2(view.currentLocation() == step.lands,
                     qPrintable(QString::number(view.currentLocation().number)));
        }
        // The cursor stands on FLASH 11 here, which gives the first entry of the final selection
        // list.
        QTest::keyClick(&view, Qt::Key_Return);

        // 227 is 7 * 32 + 3, column 3 of the last FLASH row, so Down keeps the column and lands on
        // SRAM 3.
        view.setCurrentLocation({MemoryType::Flash, 227});
        QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(view.currentLocation() == (RomLocation{MemoryType::Sram, 3}));
        QTest::keyClick(&view, Qt::Key_Enter);
        // SRAM 40 is in the second row of 32, so Down leaves the pages for the register area.
        // Return there must report the memory's register sets and no page.
        view.setCurrentLocation({MemoryType::Sram, 40});
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(reported.registers == std::vector<MemoryType>{MemoryType::Sram});

        // Only the Return on 11 and the Enter on SRAM 3 may appear: neither arrows nor
        // setCurrentLocation count as a selection.
        const std::vector<RomLocation> selected = {{MemoryType::Flash, 11}, {MemoryType::Sram, 3}};
        QVERIFY(reported.selected == selected);
    }

    void aDroppedRomFileNamesTheCellItLandsOn() {
        DeviceMapView view;
        Reported reported;
        QVERIFY(ShowWatched(view, reported));

        const auto drop = [&view](const QString& path, RomLocation at) {
            return DropFile(view, path, Centre(view, at));
        };
        // The extension decides: .ROM in capitals and .hex are taken, .txt is not. The register
        // page refuses even a .rom file. The test creates none of these files, as the view only
        // has to hand on the path.
        QVERIFY(drop("/tmp/a/CARD.ROM", {MemoryType::Sram, 7}));
        QVERIFY(drop("/tmp/b.hex", {MemoryType::Flash, 10}));
        QVERIFY(!drop("/tmp/notes.txt", {MemoryType::Flash, 12}));
        QVERIFY(!drop("/tmp/c.rom", {MemoryType::Flash, DeviceMap::kRegisterPage}));

        QCOMPARE(reported.dropped.size(), std::size_t{2});
        QVERIFY(reported.dropped[0].first == (RomLocation{MemoryType::Sram, 7}));
        QCOMPARE(reported.dropped[0].second, "/tmp/a/CARD.ROM");
        QVERIFY(reported.dropped[1].first == (RomLocation{MemoryType::Flash, 10}));
        // The cursor follows the last accepted drop; the refused drags over pages 12 and the
        // register area leave it on 10.
        QVERIFY(view.currentLocation() == (RomLocation{MemoryType::Flash, 10}));
    }

    void menusOfferThePageActionsAndEraseOnlyForEmptySectors() {
        DeviceMapView view;
        view.setMap(DemoMap());
        Reported reported;
        Watch(view, reported);
        // Declared after its parent `view`, so it is destroyed first and takes itself off the
        // parent's child list; the other way round the parent would delete an object on the stack.
        QAction download("Download", &view);
        std::optional<RomLocation> downloaded;
        // The shared action carries no page, so its handler asks the view which page the menu was
        // made for.
        connect(&download, &QAction::triggered, [&] { downloaded = view.menuLocation(); });
        view.setPageActions({&download});

        const auto captions = [](const QMenu& menu) {
            QStringList texts;
            for (const QAction* action : menu.actions()) {
                if (!action->isSeparator()) texts << action->text();
            }
            return texts;
        };
        // Sector 1 holds the demo ROM; sector 3 (pages 24-31) is empty; the
        // register area takes no page actions and its sector is never empty.
        std::unique_ptr<QMenu> occupied(view.contextMenuFor({MemoryType::Flash, 12}));
        QCOMPARE(captions(*occupied), QStringList{"Download"});
        // Page 12 is free itself, but it shares sector 1 (pages 8-15) with the ROM in page 10, so
        // no erase entry is offered.
        occupied->actions().first()->trigger();
        QVERIFY(downloaded == (RomLocation{MemoryType::Flash, 12}));

        // The caller owns the returned menu. Page 30 is in sector 3, as 30 / 8 = 3, and that
        // number must come back in the erase signal.
        std::unique_ptr<QMenu> empty(view.contextMenuFor({MemoryType::Flash, 30}));
        QCOMPARE(captions(*empty), (QStringList{"Download", "Erase sector 03\u2026"}));
        empty->actions().last()->trigger();
        QVERIFY(reported.erase == std::vector<int>{3});

        std::unique_ptr<QMenu> registers(
            view.contextMenuFor({MemoryType::Flash, DeviceMap::kRegisterPage}));
        QVERIFY(registers->isEmpty());
        // SRAM 9 is free too, yet its menu has no erase entry, since that one is for FLASH
        // sectors.
        std::unique_ptr<QMenu> sram(view.contextMenuFor({MemoryType::Sram, 9}));
        QCOMPARE(captions(*sram), QStringList{"Download"});
    }
};

QTEST_MAIN(DeviceMapViewTest)
#include "DeviceMapViewTest.moc"
