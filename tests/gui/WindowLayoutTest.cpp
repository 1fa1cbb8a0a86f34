#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "../unit/ModTestFiles.h"
#include "AppHarness.h"
#include "ElidedLabel.h"
#include "QtUiPort.h"

namespace {

// A caption as drawn: without the '&' that marks its Alt+letter.
QString Shown(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace('\x01', '&');
    return text;
}

QString Name(const QWidget* widget) {
    const QString name = widget->objectName();
    return QString("%1 %2").arg(widget->metaObject()->className(), name.isEmpty() ? "" : name);
}

// What of the window's text does not fit where it is drawn: labels whose
// lines are wider than their contents, group box titles beyond their box,
// buttons narrower than their caption needs. Shortened panels draw what fits
// and are left out.
QStringList Clipped(QWidget* window) {
    QStringList found;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty() ||
            qobject_cast<ElidedLabel*>(label) != nullptr || Qt::mightBeRichText(label->text())) {
            continue;
        }
        const int room = label->contentsRect().width() - 2 * label->margin();
        for (const QString& line : Shown(label->text()).split('\n')) {
            const int width = label->fontMetrics().horizontalAdvance(line);
            if (width > room) {
                found << QString("%1 \"%2\": %3 > %4").arg(Name(label), line).arg(width).arg(room);
            }
        }
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || group->title().isEmpty()) continue;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        if (title.right() > group->rect().right()) {
            found << QString("%1 title \"%2\": ends at %3 > %4")
                         .arg(Name(group), group->title())
                         .arg(title.right())
                         .arg(group->rect().right());
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        if (qobject_cast<QPushButton*>(button) == nullptr &&
            qobject_cast<QCheckBox*>(button) == nullptr &&
            qobject_cast<QRadioButton*>(button) == nullptr) {
            continue;
        }
        // A push button's style may ask for more than its caption needs; the
        // caption must fit inside the frame with a little air.
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int needed =
            qobject_cast<QPushButton*>(button) != nullptr
                ? button->fontMetrics().horizontalAdvance(Shown(button->text())) + 2 * frame + 4
                : button->sizeHint().width();
        if (button->width() < needed) {
            found << QString("%1 \"%2\": %3 < %4")
                         .arg(Name(button), Shown(button->text()))
                         .arg(button->width())
                         .arg(needed);
        }
    }
    return found;
}

// Panels of the status bar that run into each other or out of the bar.
QStringList Overlapping(QMainWindow* window) {
    QStringList found;
    QStatusBar* bar = window->statusBar();
    QList<QLabel*> panels;
    for (QLabel* panel : bar->findChildren<QLabel*>()) {
        if (panel->isVisibleTo(window) && panel->objectName().startsWith("StatusPanel")) {
            panels << panel;
        }
    }
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (!bar->rect().contains(panels[i]->geometry())) {
            found << panels[i]->objectName() + " outside the status bar";
        }
        for (qsizetype j = i + 1; j < panels.size(); ++j) {
            if (panels[i]->geometry().intersects(panels[j]->geometry())) {
                found << panels[i]->objectName() + " overlaps " + panels[j]->objectName();
            }
        }
    }
    if (panels.size() != 5) found << QString("%1 status panels shown").arg(panels.size());
    return found;
}

struct ToolWindowCase {
    const char* name;
    QWidget* (*pick)(AppHarness&);
};

constexpr ToolWindowCase kToolWindows[] = {
    {"BitBang", [](AppHarness& a) -> QWidget* { return a.bitBang(); }},
    {"About", [](AppHarness& a) -> QWidget* { return a.about(); }},
    {"Memory Editor", [](AppHarness& a) -> QWidget* { return a.memEdit(); }},
    {"JTAG", [](AppHarness& a) -> QWidget* { return a.jtag(); }},
    {"Tester", [](AppHarness& a) -> QWidget* { return a.tester(); }},
    {"Lister", [](AppHarness& a) -> QWidget* { return a.lister(); }},
    {"Preferences", [](AppHarness& a) -> QWidget* { return a.preferences(); }},
    {"I/O Handler", [](AppHarness& a) -> QWidget* { return a.ioHandler(); }},
};

// Inputs that a screen reader could not name: no label points at them as its
// buddy and they carry no accessible name.
QStringList Unnamed(QWidget* window) {
    QSet<const QWidget*> labelled;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) labelled.insert(label->buddy());
    }
    QStringList found;
    for (QWidget* input : window->findChildren<QWidget*>()) {
        const bool isInput = qobject_cast<QLineEdit*>(input) != nullptr ||
                             qobject_cast<QComboBox*>(input) != nullptr ||
                             qobject_cast<QAbstractSpinBox*>(input) != nullptr ||
                             qobject_cast<QPlainTextEdit*>(input) != nullptr ||
                             (qobject_cast<QAbstractItemView*>(input) != nullptr &&
                              qobject_cast<QHeaderView*>(input) == nullptr);
        // A combo box's own list and a spin box's edit are named with it.
        if (!isInput || qobject_cast<QComboBox*>(input->parentWidget()) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(input->parentWidget()) != nullptr ||
            input->window() != window) {
            continue;
        }
        if (!labelled.contains(input) && input->accessibleName().isEmpty()) found << Name(input);
    }
    return found;
}

// The WCAG contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ExpectNone(const QStringList& faults) {
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Shows a window at the smallest size it accepts.
void ShowSmallest(QWidget* window) {
    window->show();
    Settle();
    window->resize(window->minimumSize().expandedTo(window->minimumSizeHint()));
    Settle();
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    // Every tab of the main window at its minimum size, connected, with a
    // MOD file open so the MOD tab's fields hold texts: nothing cut, no
    // status panels overlapping, every input named.
    void mainWindowTabsAtMinimumSize_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("ROM Handler") << 0;
        QTest::newRow("Settings Registers") << 1;
        QTest::newRow("Erase FLASH") << 2;
        QTest::newRow("MOD File Handler") << 3;
    }

    void mainWindowTabsAtMinimumSize() {
        QFETCH(int, tab);
        AppHarness app;
        app.start();
        app.window->OpenDroppedFile(app.writeFile("three.mod", ModBytes(NumberedPages(3))));
        app.child<QTabWidget>("PageControl")->setCurrentIndex(tab);
        app.window->resize(MainWindow::kMinimumSize);
        Settle();
        QCOMPARE(app.window->size(), MainWindow::kMinimumSize);
        ExpectNone(Clipped(app.window.get()));
        ExpectNone(Overlapping(app.window.get()));
        ExpectNone(Unnamed(app.window.get()));
    }

    // A firmware text far longer than its panel is shortened, whole in the
    // panel's tooltip, and the panels still stand side by side.
    void longFirmwareTextIsShortenedNotOverlapping() {
        SimConfig config;
        config.firmwareText = std::string(54, 'F');
        AppHarness app(config);
        app.start();
        app.window->resize(MainWindow::kMinimumSize);
        Settle();
        auto* panel = app.child<ElidedLabel>("StatusPanel2");
        QCOMPARE(panel->text(), QString(54, 'F'));
        QVERIFY(panel->isElided());
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->shownText()) <=
                panel->contentsRect().width());
        ExpectNone(Overlapping(app.window.get()));
    }

    // The other windows, each at the smallest size it accepts: nothing cut,
    // every input named.
    void toolWindowsAtMinimumSize_data() {
        QTest::addColumn<int>("window");
        for (int i = 0; i < static_cast<int>(std::size(kToolWindows)); ++i) {
            QTest::newRow(kToolWindows[i].name) << i;
        }
    }

    void toolWindowsAtMinimumSize() {
        QFETCH(int, window);
        AppHarness app;
        app.start();
        QWidget* shown = kToolWindows[window].pick(app);
        ShowSmallest(shown);
        ExpectNone(Clipped(shown));
        ExpectNone(Unnamed(shown));
    }

    // The texts that warn or report a state by their colour stay readable on
    // the theme's window, light or dark.
    void signalColoursFollowTheTheme_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xee, 0xee, 0xee);
    }

    void signalColoursFollowTheTheme() {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        QPalette theme(text, window);
        theme.setColor(QPalette::Text, text);
        theme.setColor(QPalette::Base, window);
        QApplication::setPalette(theme);
        {
            AppHarness app;
            app.start();
            app.bitBang()->show();
            QTest::mouseClick(app.bitBang()->BtnInitTarv, Qt::LeftButton);
            QList<QLabel*> signalling = {app.jtag()->Label5, app.bitBang()->PnlStatusTarv};
            for (QLabel* label : app.tester()->findChildren<QLabel*>()) {
                if (label->text().startsWith("ALL MEMORY WILL BE ERASED")) signalling << label;
            }
            QCOMPARE(signalling.size(), 3);
            for (QLabel* label : signalling) {
                const QColor shown = label->palette().color(QPalette::WindowText);
                QVERIFY2(shown != text, qPrintable(label->text()));  // a colour of its own
                const double ratio = Contrast(shown, window);
                QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2").arg(label->text()).arg(ratio)));
            }
        }
        QApplication::setPalette(before);
    }

    // A box with a short message is still wide enough for its title bar to
    // show the title whole ("Verify Errors" under "Warning").
    void messageBoxesMakeRoomForTheirTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("warning") << "Warning"
                                 << "Verify Errors";
        QTest::newRow("question") << "Confirm"
                                  << "Upload?";
    }

    void messageBoxesMakeRoomForTheirTitle() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
        QtUiPort::MakeRoomForTitle(box);
        box.show();
        Settle();
        QVERIFY(box.width() >= QtUiPort::TitleRoom(box));
        QVERIFY(QtUiPort::TitleRoom(box) > box.fontMetrics().horizontalAdvance(title));
    }

    // The JTAG window's file panel shows a long file name shortened in the
    // middle, whole in its tooltip, never cut at both ends.
    void jtagFilePanelShortensALongName() {
        AppHarness app;
        app.start();
        const std::string name = "a-very-long-firmware-file-name-for-the-tarvel-cpld.xsvf";
        app.dialogs.fileNames.push_back(app.writeFile(name, "\x07\x00"));
        app.jtag()->BtnOpen->click();
        ShowSmallest(app.jtag());
        auto* panel = qobject_cast<ElidedLabel*>(app.jtag()->PnlStatus);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->text(), QString::fromStdString(name));
        QVERIFY(panel->isElided());
        QVERIFY(panel->shownText().startsWith("a-very"));
        QVERIFY(panel->shownText().endsWith(".xsvf"));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
