/*
 * Builds a fixed-size dialog from a painted banner, centred text lines and an OK button that
 * accepts it. The constructor lays everything out with a version line that has no numbers yet.
 * Each time the dialog is shown, showEvent fills in the version, redraws the banner if the pixel
 * density differs, and centres the dialog before the base class handles the event.
 */
#include "AboutBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A banner across the top: a dark calculator-brown band with a row of
// display segments, drawn rather than shipped as a file. It is drawn with as
// many device pixels as the screen has per logical one, so it stays sharp.
QPixmap Banner(int width, int height, qreal pixelRatio) {
    // The pixmap is sized in device pixels, while the painter works in logical ones. At a ratio of
    // 2, a 320 x 80 banner has 640 x 160 pixels. The ratio must be set before the painter is
    // opened, or the drawing would fill only a quarter of it.
    QPixmap picture(QSize(width, height) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, QColor(0x5a, 0x44, 0x30));
    band.setColorAt(1, QColor(0x2b, 0x20, 0x17));
    painter.fillRect(QRect(0, 0, width, height), band);
    // For a 320 x 80 banner this is a 288 x 40 box at (16, 20), and the text in it is 24 pixels
    // high.
    const QRect display(16, height / 4, width - 32, height / 2);
    painter.setBrush(QColor(0xb8, 0xc4, 0xa8));
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
    painter.drawRoundedRect(display, 4, 4);
    QFont font = painter.font();
    font.setStyleHint(QFont::Monospace);
    font.setFamily("Monospace");
    font.setBold(true);
    font.setPixelSize(display.height() * 3 / 5);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x28, 0x20));
    painter.drawText(display, Qt::AlignCenter, "TARVEL");
    return picture;
}

QLabel* CentredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    // CustomizeWindowHint turns off the default title bar hints, so only the title itself is asked
    // for.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* column = new QVBoxLayout(this);
    Picture = new QLabel(this);
    Picture->setObjectName("ProgramIcon");
    Picture->setPixmap(Banner(kBannerSize.width(), kBannerSize.height(), devicePixelRatioF()));
    Picture->setAlignment(Qt::AlignCenter);
    column->addWidget(Picture);

    QLabel* product = CentredLabel("Tarvel Manager", this);
    product->setObjectName("ProductName");
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    product->setFont(big);
    column->addWidget(product);

    Version = CentredLabel(VersionLine(QString()), this);
    Version->setObjectName("Version");
    column->addWidget(Version);

    QLabel* comments = CentredLabel(
        "Memory and ROM emulation manager\nfor the HP-41C, CV and CX calculators", this);
    comments->setObjectName("Comments");
    column->addWidget(comments);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignCenter);
    // Keeps the dialog at its layout's size hint, so the user cannot resize it and a longer text
    // makes it grow.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutBox::VersionLine(const QString& version) {
    // Empty parts are dropped, so both an empty text and "." count as no version.
    QStringList numbers = version.split('.', Qt::SkipEmptyParts);
    if (numbers.isEmpty()) return "Version: ";
    while (numbers.size() < 4) numbers << "0";
    return "Version: " + numbers.mid(0, 4).join('.');
}

void AboutBox::showEvent(QShowEvent* event) {
    Version->setText(VersionLine(TARVEL_VERSION));
    // The screen it shows on may have another pixel density.
    if (Picture->pixmap().devicePixelRatio() != devicePixelRatioF()) {
        Picture->setPixmap(Banner(kBannerSize.width(), kBannerSize.height(), devicePixelRatioF()));
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size must be settled first, because the new version text may have changed it and the
        // centring uses half of it.
        adjustSize();
        move(screen->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
