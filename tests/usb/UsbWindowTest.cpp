#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "AppHarness.h"
#include "ftdi/LibFtdiDriver.h"

// The window on the real backend: LibFtdiDriver over the installed libftdi1,
// which finds the emulated FT2232C of TARVEL_USBCHIP (set by the test's
// environment, with the stand-in libusb first on the library path).
class UsbWindowTest : public QObject {
    Q_OBJECT

  private:
    struct Seen {
        QStringList panels;
        QStringList listing;
        QString status;
    };

    // Connects at start-up, uploads the demo ROM to SRAM page 5 and lists
    // the device, as a person would.
    static Seen ConnectUploadAndList(AppHarness& app) {
        app.writeIni("[UserInterface]\nAutoFindROM=0\n");
        app.start();
        Seen seen;
        for (int i = 0; i < 5; ++i) {
            const QString name = QString("StatusPanel%1").arg(i);
            seen.panels << app.window->findChild<QLabel*>(name)->text();
        }
        app.dialogs.fileNames = {TARVEL_SOURCE_DIR "/data/demo.rom"};
        app.child<QAction>("MainOpen")->trigger();
        app.child<QLineEdit>("EdtROMNum")->setText("5");
        app.dialogs.answers = {true};
        app.child<QPushButton>("BtnUpload")->click();
        seen.status = app.child<QLabel>("PnlStatus")->text();
        app.child<QTabWidget>("PageControl")->setCurrentIndex(1);
        app.child<QPushButton>("BtnContents")->click();
        QTreeWidget* list = app.child<QTreeWidget>("LstContents");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            seen.listing << cells.join('\t');
        }
        return seen;
    }

  private slots:
    void connectUploadAndListGiveWhatTheSimulatorGives() {
        AppHarness simulated;
        const Seen want = ConnectUploadAndList(simulated);

        AppHarness usb;
        usb.driver = std::make_unique<LibFtdiDriver>();
        const Seen got = ConnectUploadAndList(usb);

        QCOMPARE(got.panels.at(0), "Tarvel CONNECTED");
        QCOMPARE(got.panels.at(1), "S/N: TV000042A");
        for (int i = 2; i < 5; ++i) QCOMPARE(got.panels.at(i), want.panels.at(i));
        QCOMPARE(got.status, want.status);
        QVERIFY(got.listing.join('\n').contains("SR-005"));
        QCOMPARE(got.listing, want.listing);
        QVERIFY(usb.dialogs.warnings().empty());
    }
};

QTEST_MAIN(UsbWindowTest)
#include "UsbWindowTest.moc"
