#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "AppHarness.h"
#include "DeviceMapView.h"
#include "FileDrop.h"
#include "model/RomFile.h"
#include "sim/DemoImage.h"

namespace {

const std::string kDemoRom = std::string(TARVEL_SOURCE_DIR) + "/data/demo.rom";

RomImage DemoRom() {
    RomImage demo{};
    ReadRomFile(kDemoRom, demo);
    return demo;
}

// The window with the demo ROM in FLASH page 10 and SRAM page 3, listed,
// and its map shown.
DeviceMapView& StartListed(AppHarness& app) {
    app.start();
    PlaceDemoRom(*app.sim, DemoRom());
    app.child<QAction>("MainDeviceMap")->trigger();
    app.child<QAction>("ListTarv")->trigger();
    return *app.child<DeviceMapView>("DeviceMap");
}

}  // namespace

class DeviceMapWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The map follows the listing; a click or Enter on a page makes it the
    // top bar's target, with "Auto" off, and edits no register (a bank
    // selected in the register tree keeps its page).
    void clickAndKeyboardChooseTheTopBarsPage() {
        AppHarness app;
        DeviceMapView& map = StartListed(app);
        app.window->model().handler.Tree.Select(SrTree::BankNode(8, 0));
        const auto registers = app.window->model().handler.Sr.SrValues;
        QVERIFY(app.child<QDockWidget>("DockDeviceMap")->isVisible());
        QVERIFY(map.map().CellAt({MemoryType::Flash, 10})->kind == MapCellKind::McodeRom);

        QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect({MemoryType::Sram, 3}).center());
        QVERIFY(app.child<QRadioButton>("RadioSRAM")->isChecked());
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), "3");
        QCOMPARE(app.child<QLineEdit>("EdtROMAddress")->text(), "$03000");
        QVERIFY(!app.window->model().autoFind.Checked);

        map.setCurrentLocation({MemoryType::Flash, 10});
        map.setFocus();
        QTest::keyClick(&map, Qt::Key_Right);
        QTest::keyClick(&map, Qt::Key_Return);
        QVERIFY(app.child<QRadioButton>("RadioFLASH")->isChecked());
        QCOMPARE(app.child<QLineEdit>("EdtROMNum")->text(), "11");
        QVERIFY(app.window->model().handler.Sr.SrValues == registers);
    }

    // A ROM file dropped on a free page asks as the upload does and lands
    // there; on a FLASH page that holds a ROM the upload refuses and the
    // page keeps what it held.
    void aDropUploadsWhereItLands() {
        AppHarness app;
        DeviceMapView& map = StartListed(app);
        const RomImage demo = DemoRom();

        app.dialogs.events.clear();
        QVERIFY(DropFile(map, QString::fromStdString(kDemoRom),
                         map.cellRect({MemoryType::Sram, 9}).center()));
        QCOMPARE(app.dialogs.confirmations(), std::vector<std::string>{"Program Current ROM?"});
        QCOMPARE(app.sim->sram(RomAddress(9)), demo[0]);
        QCOMPARE(app.sim->sram(RomAddress(9) + 0xFFF), demo[0xFFF]);

        const std::string other = app.writeFile("other.rom", EncodeRomBytes(RomImage{}));
        app.dialogs.events.clear();
        QVERIFY(DropFile(map, QString::fromStdString(other),
                         map.cellRect({MemoryType::Flash, 10}).center()));
        QCOMPARE(app.dialogs.warnings(), std::vector<std::string>{"FLASH is not empty"});
        QVERIFY(app.dialogs.confirmations().empty());
        QCOMPARE(app.sim->flash(RomAddress(10)), demo[0]);
        QCOMPARE(app.sim->flash(RomAddress(10) + 0xFFF), demo[0xFFF]);
    }
};

QTEST_MAIN(DeviceMapWindowTest)
#include "DeviceMapWindowTest.moc"
