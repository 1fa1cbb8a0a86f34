#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <optional>

#include "prefs/WindowPositions.h"

namespace {

// The object name the main window carries.
constexpr const char* kMainWindowName = "FrmROMHandler";

QWidget* ShownMainWindow(const QWidget& except) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &except && top->objectName() == kMainWindowName && top->isVisible()) return top;
    }
    return nullptr;
}

// Centres its window when it is shown, until the window has moved from
// where it was put.
class CentreOnShow : public QObject {
  public:
    explicit CentreOnShow(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show) {
            if (!placedAt_ || window_.pos() == *placedAt_) centre();
        }
        return false;
    }

  private:
    void centre() {
        QRect area;
        if (const QWidget* main = ShownMainWindow(window_)) {
            area = main->frameGeometry();
        } else if (const QScreen* screen = window_.screen()) {
            area = screen->availableGeometry();
        } else {
            return;
        }
        const QSize size = window_.frameGeometry().size();
        window_.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        placedAt_ = window_.pos();
    }

    QWidget& window_;
    std::optional<QPoint> placedAt_;
};

}  // namespace

void PlaceWindow(QWidget& window, const WindowPosition& position) {
    if (position.left != -1 || position.top != -1) {
        window.move(position.left, position.top);
        return;
    }
    window.installEventFilter(new CentreOnShow(window));
}
