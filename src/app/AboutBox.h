#pragma once

#include <QDialog>
#include <QSize>

class QLabel;

// The about box: a picture, the product name, the version and a few lines on
// what the program is for. Shown modally from the Help menu.
class AboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* parent = nullptr);

    // "Version: " and the program's version as four numbers, major, minor,
    // release and build ("0.1.0" gives "Version: 0.1.0.0"); "Version: " alone
    // when the program carries no version.
    static QString VersionLine(const QString& version);

    // The banner's size in logical pixels.
    static constexpr QSize kBannerSize{320, 80};

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* Picture = nullptr;
    QLabel* Version = nullptr;
};
