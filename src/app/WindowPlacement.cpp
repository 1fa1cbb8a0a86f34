/*
 * Fits stored window places to the screen and reads them back for storing. PlaceWindow attaches a
 * PlaceKeeper to the window as event filter and child; it notes the first showing and centres a
 * window without a stored place. PlaceToStore later looks that keeper up to learn whether the
 * window was shown. Places are those of the contents, while centring and KeepFrameOnScreen measure
 * the frame.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "prefs/WindowPositions.h"

namespace {

// The object name the main window carries.
constexpr const char* kMainWindowName = "FrmROMHandler";

// `except` keeps the main window from being centred on itself.
QWidget* ShownMainWindow(const QWidget& except) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &except && top->objectName() == kMainWindowName && top->isVisible()) return top;
    }
    return nullptr;
}

// Follows a window's showing: whether it was ever shown (only then is its
// place worth keeping), and, for a window without a stored place, centres it
// when it is shown until it has moved from where it was put.
class PlaceKeeper : public QObject {
  public:
    PlaceKeeper(QWidget& window, bool centre) : QObject(&window), window_(window), centre_(centre) {
        // Without Q_OBJECT the class has no meta-object of its own, so findChild can tell a keeper
        // from other children by this name alone.
        setObjectName(kName);
    }

    static constexpr const char* kName = "PlaceKeeper";

    bool wasShown() const { return shown_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::Show) return false;
        shown_ = true;
        // On the first show placedAt_ is empty and the window is centred; later it is centred
        // again only while it still stands where it was last put.
        if (centre_ && (!placedAt_ || window_.pos() == *placedAt_)) centre();
        // False lets the event go on to the window.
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
        // For an area of 1000x800 at (0, 0) the centre is (499, 399), so a 400x300 frame goes to
        // (299, 249).
        window_.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        placedAt_ = window_.pos();
    }

    QWidget& window_;
    bool centre_;
    bool shown_ = false;
    std::optional<QPoint> placedAt_;
};

}  // namespace

void KeepFrameOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) return;
    const QRect client = window.geometry();
    // What the frame adds around the contents, for example 16x39 for an 816x639 frame around
    // 800x600.
    const QSize extra = frame.size() - client.size();
    // The minimum is applied last and so wins: a window whose minimum exceeds the screen stays
    // larger than it.
    const QSize size =
        client.size().boundedTo(area.size() - extra).expandedTo(window.minimumSize());
    const QSize frameSize = size + extra;
    // QRect::right() is left + width - 1, hence the + 1: on an area 1920 wide starting at 0, an
    // 800 wide frame may start at 1120 at most. The max keeps the clamp's bounds in order when the
    // frame is wider than the area; its left edge then stays visible.
    const int left = std::clamp(frame.left(), area.left(),
                                std::max(area.left(), area.right() + 1 - frameSize.width()));
    const int top = std::clamp(frame.top(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - frameSize.height()));
    // setGeometry takes the contents' corner, so the frame's offset is added to the frame corner
    // computed above.
    window.setGeometry(QRect(QPoint(left, top) + (client.topLeft() - frame.topLeft()), size));
}

QRect FitToScreen(const QRect& wanted, const QSize& minimum) {
    const QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    // No screen holds the corner when, for example, the monitor the window stood on is no longer
    // connected.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return wanted;
    // The window system adds a title bar above the contents; keep room for
    // it. Its border is known once the window is shown (see PlaceKeeper).
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect area = screen->availableGeometry().adjusted(0, titleBar, 0, 0);
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(minimum);
    const int left = std::clamp(wanted.left(), area.left(),
                                std::max(area.left(), area.right() + 1 - size.width()));
    const int top = std::clamp(wanted.top(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

void PlaceWindow(QWidget& window, const WindowPosition& position) {
    // One coordinate other than -1 is enough, so a place with left -1 and top 40 still counts as
    // stored.
    const bool stored = position.left != -1 || position.top != -1;
    window.installEventFilter(new PlaceKeeper(window, !stored));
    const QSize size(position.width == -1 ? window.width() : position.width,
                     position.height == -1 ? window.height() : position.height);
    // Never smaller than the window's layout can show.
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QRect fitted = FitToScreen(
        QRect(stored ? QPoint(position.left, position.top) : window.pos(), size), minimum);
    if (stored) {
        window.setGeometry(fitted);
    } else if (position.width != -1 || position.height != -1) {
        // Only the size is taken over; the position is left to the keeper's centring at the first
        // show.
        window.resize(fitted.size());
    }
}

std::optional<WindowPosition> PlaceToStore(const QWidget& window, bool withSize) {
    const auto* keeper =
        window.findChild<const PlaceKeeper*>(PlaceKeeper::kName, Qt::FindDirectChildrenOnly);
    // A window without a keeper, one that never went through PlaceWindow, gets its place stored.
    if (keeper != nullptr && !keeper->wasShown()) return std::nullopt;
    const QRect contents = window.geometry();
    // PlaceWindow reads -1 as "keep the current size".
    return WindowPosition{contents.x(), contents.y(), withSize ? contents.width() : -1,
                          withSize ? contents.height() : -1};
}
