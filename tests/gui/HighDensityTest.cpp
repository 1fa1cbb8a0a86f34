#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "AppHarness.h"

// The windows on a screen with two device pixels to the logical one, and
// with a large font.
class HighDensityTest : public QObject {
    Q_OBJECT

  private slots:
    // The about box's banner is drawn with the screen's device pixels, not
    // scaled up from a logical-size picture.
    void aboutBannerIsDrawnAtTheScreensDensity() {
        AppHarness app;
        app.start();
        QCOMPARE(app.about()->devicePixelRatioF(), 2.0);
        app.about()->show();
        const QPixmap banner = app.about()->findChild<QLabel*>("ProgramIcon")->pixmap();
        QCOMPARE(banner.devicePixelRatio(), 2.0);
        QCOMPARE(banner.size(), AboutBox::kBannerSize * 2);
        QCOMPARE(banner.deviceIndependentSize().toSize(), AboutBox::kBannerSize);
    }

    // The memory editor's rows and columns grow with a font that needs more
    // than the designed cells.
    void memoryEditorCellsFitALargeFont() {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(20);
        QApplication::setFont(large);
        {
            AppHarness app;
            app.start();
            for (const char* name : {"GrdAddr", "GrdEdit"}) {
                auto* grid = app.memEdit()->findChild<QTableWidget*>(name);
                const QFontMetrics metrics(grid->font());
                QVERIFY2(grid->rowHeight(0) >= metrics.height(), name);
                QVERIFY2(grid->columnWidth(0) >= metrics.horizontalAdvance("0000"), name);
            }
            auto* words = app.memEdit()->findChild<QTableWidget*>("GrdAddr");
            QVERIFY(words->columnWidth(0) >=
                    QFontMetrics(words->font()).horizontalAdvance("00000"));
        }
        QApplication::setFont(before);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HighDensityTest.moc"
