/*
 * Draws a device's pages as a grid of cells and turns mouse, key, menu and drop input into
 * signals. layOut() works out grid_ and rects_ from the cells of map_, one entry per cell in the
 * same order, so a single index such as current_ names a cell in all three. Hit tests, keyboard
 * moves and painting rely on that, which is why a new map must be laid out before anything else
 * uses it. The handlers change current_, ask for a repaint and, where there is something to
 * report, emit; painting only reads this state.
 */
#include "DeviceMapView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

#include "QtText.h"
#include "model/TextHelpers.h"

namespace {

// A page's cell is at column page % kPerRow and row page / kPerRow: FLASH page 70 sits in column 6
// of row 2.
constexpr int kPerRow = 32;
constexpr int kGroup = 8;
constexpr int kMargin = 6;
constexpr int kGroupGap = 5;
constexpr int kRowGap = 2;
// Grid rows: FLASH 0..7, SRAM 8..9, SRAM's register area alone on row 10.
constexpr int kFlashRows = 8;
constexpr int kSramRows = 2;

// The hue each kind is painted in; a free page has the palette's base.
struct KindHue {
    MapCellKind kind;
    int hue;
};
// A kind left out here is painted like a free page, since Fill() falls back to the palette's base;
// a new kind needs an entry to get a colour.
constexpr KindHue kHues[] = {
    {MapCellKind::McodeRom, 210}, {MapCellKind::NameElsewhere, 265}, {MapCellKind::UserCode, 120},
    {MapCellKind::Unknown, 0},    {MapCellKind::RegisterSets, 40},
};

// A kind's fill: its hue dark on a dark base and light on a light one, so
// the palette's text colour reads on it either way.
QColor Fill(MapCellKind kind, const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const auto hue = std::find_if(std::begin(kHues), std::end(kHues),
                                  [kind](const KindHue& h) { return h.kind == kind; });
    if (hue == std::end(kHues)) return base;
    // A white base has lightness 255 and gives a pale fill of 205; a black one has 0 and gives 75.
    // The hue is the same in both.
    return QColor::fromHsl(hue->hue, 140, base.lightness() < 128 ? 75 : 205);
}

bool IsRomFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "rom" || suffix == "hex";
}

QString ToolTipOf(const MapCell& cell, const DeviceMap& map) {
    const MemoryType memory = cell.location.memory;
    if (cell.kind == MapCellKind::RegisterSets) {
        return ToQt(MemoryTypeName(memory) + " settings registers (4 sets at " +
                    AddressText(SrAreaAddress) + ")");
    }
    QString tip = ToQt(RomLocationTag(memory, cell.location.number)) + ": ";
    if (cell.HoldsRom()) {
        tip += ToQt(cell.name) + "\nRevision " + ToQt(cell.revision) + ", XROM " + ToQt(cell.xrom) +
               ", " + ToQt(cell.functions) + " functions";
    } else {
        tip += MapKindOf(cell.kind).legend;
    }
    if (cell.sector) {
        const MapSector& sector = map.Sectors()[*cell.sector];
        tip += QString("\nSector %1%2").arg(sector.number).arg(sector.empty ? " (empty)" : "");
    }
    return tip;
}

}  // namespace

DeviceMapView::DeviceMapView(QWidget* parent) : QWidget(parent) {
    setObjectName("DeviceMapView");
    setAccessibleName("Device map");
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    layOut();
}

void DeviceMapView::setMap(DeviceMap map) {
    // The location is taken before map_ is replaced, because current_ is an index and may name
    // another page among the new cells. A location the new map lacks falls back to cell 0, so a
    // map needs at least one cell.
    const RomLocation current = currentLocation();
    map_ = std::move(map);
    current_ = map_.CellIndex(current).value_or(0);
    layOut();
    update();
}

RomLocation DeviceMapView::currentLocation() const {
    return map_.Cells()[current_].location;
}

void DeviceMapView::setCurrentLocation(RomLocation location) {
    if (const auto index = map_.CellIndex(location)) {
        current_ = *index;
        update();
    }
}

void DeviceMapView::setPageActions(QList<QAction*> actions) {
    pageActions_ = std::move(actions);
}

QRect DeviceMapView::cellRect(RomLocation location) const {
    const auto index = map_.CellIndex(location);
    // The null rectangle for an unknown location adds nothing when paintEvent() unites cells into
    // a sector frame.
    return index ? rects_[*index] : QRect();
}

QSize DeviceMapView::sizeHint() const {
    return {gridRight_ + kMargin, bottom_ + kMargin};
}

void DeviceMapView::layOut() {
    const QFontMetrics metrics(font());
    const int cellWidth = metrics.horizontalAdvance("000>") + 6;
    const int cellHeight = metrics.height() + 6;
    const int left = kMargin + metrics.horizontalAdvance("255") + 8;
    const int captionHeight = metrics.height() + 4;

    captions_.clear();
    std::vector<int> rowTop;
    int y = kMargin;
    for (int row = 0; row <= kFlashRows + kSramRows; ++row) {
        if (row == 0 || row == kFlashRows) {
            captions_.push_back({QPoint(kMargin, y + metrics.ascent()),
                                 ToQt(MemoryTypeName(row ? MemoryType::Sram : MemoryType::Flash))});
            y += captionHeight;
        }
        // The row's first page number: row 3 gives 96, row 9 gives 32 as SRAM counts from 0 again,
        // and row 10 gives 255.
        captions_.push_back(
            {QPoint(kMargin, y + (cellHeight + metrics.ascent()) / 2 - 1),
             QString::number(row < kFlashRows                ? row * kPerRow
                             : row == kFlashRows + kSramRows ? 255
                                                             : (row - kFlashRows) * kPerRow)
                 .rightJustified(3)});
        // Kept per row, since the memory captions push rows 0 and 8 down by an extra step and a
        // row's top is no plain multiple of the cell height.
        rowTop.push_back(y);
        y += cellHeight + kRowGap;
    }

    grid_.clear();
    rects_.clear();
    gridRight_ = 0;
    for (const MapCell& cell : map_.Cells()) {
        const int page = cell.location.number;
        QPoint place;
        if (cell.location.memory == MemoryType::Flash) {
            place = {page % kPerRow, page / kPerRow};
        } else if (page == DeviceMap::kRegisterPage) {
            place = {0, kFlashRows + kSramRows};
        } else {
            // Row 10 is the register area's, and rowTop ends there, so the other SRAM pages must
            // lie below 64.
            place = {page % kPerRow, kFlashRows + page / kPerRow};
        }
        grid_.push_back(place);
        // The division comes first, so the gap grows once per group: column 17 gets 17 / 8 * 5 =
        // 10 extra pixels.
        const int x = left + place.x() * cellWidth + place.x() / kGroup * kGroupGap;
        rects_.push_back(
            QRect(x, rowTop[static_cast<std::size_t>(place.y())], cellWidth - 2, cellHeight - 2));
        gridRight_ = std::max(gridRight_, rects_.back().right());
    }
    legendTop_ = y + kRowGap;
    // The legend: one line per three kinds, then the summary.
    const int legendLines = (static_cast<int>(MapKinds().size()) + 2) / 3;
    // legendLines rounds up: seven kinds take (7 + 2) / 3 = 3 lines. The height must match
    // paintLegend(), whose lines step by the swatch height plus 2, which is again cellHeight.
    bottom_ = legendTop_ + legendLines * cellHeight + metrics.height() + 4;
    updateGeometry();
}

std::optional<std::size_t> DeviceMapView::cellIndexAt(QPoint point) const {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (rects_[i].contains(point)) return i;
    }
    return std::nullopt;
}

// Shared by clicks and Enter; it emits even when the cell was current already. The index must be
// valid, as it is not checked.
void DeviceMapView::select(std::size_t index) {
    current_ = index;
    update();
    const MapCell& cell = map_.Cells()[index];
    if (cell.kind == MapCellKind::RegisterSets) {
        emit registerSetsSelected(cell.location.memory);
    } else {
        emit pageSelected(cell.location);
    }
}

// Moves the mark only and emits nothing; select() on Enter reports the cell. Sideways it follows
// the order of the cells, so it runs on past the end of a row and stops at the first and last
// cell. Up and down it searches the target row.
void DeviceMapView::moveCurrent(int columns, int rows) {
    if (columns != 0) {
        // Signed, because current_ is unsigned and one step left of cell 0 must come out as -1 to
        // be refused.
        const long next = static_cast<long>(current_) + columns;
        if (next >= 0 && next < static_cast<long>(grid_.size())) {
            current_ = static_cast<std::size_t>(next);
        }
    } else {
        // The nearest cell in the row above or below.
        const QPoint from = grid_[current_];
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < grid_.size(); ++i) {
            // Down from column 20 of row 9 finds the register area in column 0, the only cell of
            // row 10. A row with no cells leaves best empty and the mark in place; at equal
            // distance the earlier cell wins.
            if (grid_[i].y() != from.y() + rows) continue;
            if (!best ||
                std::abs(grid_[i].x() - from.x()) < std::abs(grid_[*best].x() - from.x())) {
                best = i;
            }
        }
        if (best) current_ = *best;
    }
    update();
}

QMenu* DeviceMapView::contextMenuFor(RomLocation location) {
    auto* menu = new QMenu(this);
    const MapCell* cell = map_.CellAt(location);
    if (!cell) return menu;
    // Set before the menu opens, so that the owner's actions can ask menuLocation() when
    // triggered. An unknown location leaves it as it was.
    menuLocation_ = location;
    // The menu does not own these actions, so deleting it leaves them for the next menu.
    if (cell->kind != MapCellKind::RegisterSets) menu->addActions(pageActions_);
    if (cell->sector && map_.Sectors()[*cell->sector].empty) {
        const int sector = static_cast<int>(*cell->sector);
        if (!menu->isEmpty()) menu->addSeparator();
        QAction* erase =
            menu->addAction(QString("Erase sector %1\u2026").arg(sector, 2, 10, QChar('0')));
        connect(erase, &QAction::triggered, this,
                [this, sector] { emit eraseSectorRequested(sector); });
    }
    return menu;
}

std::optional<std::pair<RomLocation, QString>> DeviceMapView::dropTarget(const QMimeData* data,
                                                                         QPoint point) const {
    if (!data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    // toLocalFile() is empty for a URL that is no local file, which the check below refuses.
    const QString path = data->urls().first().toLocalFile();
    const auto index = cellIndexAt(point);
    if (path.isEmpty() || !IsRomFile(path) || !index) return std::nullopt;
    const MapCell& cell = map_.Cells()[*index];
    if (cell.kind == MapCellKind::RegisterSets) return std::nullopt;
    return std::make_pair(cell.location, path);
}

bool DeviceMapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = cellIndexAt(help->pos())) {
            QToolTip::showText(help->globalPos(), ToolTipOf(map_.Cells()[*index], map_), this,
                               rects_[*index]);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void DeviceMapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) layOut();
}

void DeviceMapView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const auto index = cellIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index) select(*index);
}

void DeviceMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto index = cellIndexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index) return;
    // The first click of the pair came as a normal press and has already run select(), so this
    // only moves the mark and does not report the selection again.
    current_ = *index;
    update();
    const MapCell& cell = map_.Cells()[*index];
    if (cell.HoldsRom()) emit disassembleRequested(cell.location);
}

void DeviceMapView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            moveCurrent(-1, 0);
            break;
        case Qt::Key_Right:
            moveCurrent(1, 0);
            break;
        case Qt::Key_Up:
            moveCurrent(0, -1);
            break;
        case Qt::Key_Down:
            moveCurrent(0, 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            select(current_);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DeviceMapView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu is the current cell's.
    const auto index = event->reason() == QContextMenuEvent::Mouse ? cellIndexAt(event->pos())
                                                                   : std::optional(current_);
    if (!index) return;
    current_ = *index;
    update();
    QMenu* menu = contextMenuFor(map_.Cells()[*index].location);
    if (!menu->isEmpty()) {
        // exec() returns once the menu has closed, and a chosen action has run by then, so the
        // menu is no longer needed when it is deleted below.
        menu->exec(event->reason() == QContextMenuEvent::Mouse
                       ? event->globalPos()
                       : mapToGlobal(rects_[*index].center()));
    }
    delete menu;
}

void DeviceMapView::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted anywhere a file of the right kind comes in; each move says
    // whether the cell under it takes it.
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() && data->urls().size() == 1 &&
        IsRomFile(data->urls().first().toLocalFile())) {
        // Without accepting here, Qt would send no move or drop events for this drag.
        event->acceptProposedAction();
    }
}

void DeviceMapView::dragMoveEvent(QDragMoveEvent* event) {
    if (dropTarget(event->mimeData(), event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void DeviceMapView::dropEvent(QDropEvent* event) {
    const auto target = dropTarget(event->mimeData(), event->position().toPoint());
    if (!target) return;
    event->acceptProposedAction();
    // Emits no pageSelected(), so the owner hears of the drop once, with page and path together.
    setCurrentLocation(target->first);
    emit fileDropped(target->first, target->second);
}

void DeviceMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::WindowText));
    for (const auto& [at, text] : captions_) painter.drawText(at, text);

    // Sector frames first, under the cells.
    QPen frame(colours.color(QPalette::Mid));
    for (const MapSector& sector : map_.Sectors()) {
        QRect bounds;
        for (int page = sector.firstPage; page <= sector.lastPage; ++page) {
            bounds |= cellRect({MemoryType::Flash, page});
        }
        frame.setStyle(sector.empty ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // drawRect() puts its right and bottom lines one pixel beyond the rectangle, so -2 and +1
        // together leave the frame two pixels outside the cells on all four sides.
        painter.drawRect(bounds.adjusted(-2, -2, 1, 1));
    }
    for (std::size_t i = 0; i < rects_.size(); ++i) paintCell(painter, i);
    paintLegend(painter);
}

void DeviceMapView::paintCell(QPainter& painter, std::size_t index) const {
    const MapCell& cell = map_.Cells()[index];
    const QRect& rect = rects_[index];
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(Fill(cell.kind, colours));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(rect, Qt::AlignCenter, ToQt(cell.label));
    if (index == current_) {
        QPen mark(colours.color(QPalette::Highlight), hasFocus() ? 3 : 2);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        // Drawn one pixel in, so even the 3 pixel pen used with focus stays inside the cell.
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

void DeviceMapView::paintLegend(QPainter& painter) const {
    const QPalette& colours = palette();
    const QFontMetrics metrics(font());
    const QSize swatch = rects_.front().size();
    // The legend spreads over the wider of widget and grid: 806 pixels give (806 - 12) / 3 = 264
    // per column.
    const int columnWidth = std::max(1, (std::max(width(), gridRight_) - 2 * kMargin) / 3);
    int i = 0;
    for (const MapKindInfo& kind : MapKinds()) {
        const QRect box(kMargin + (i % 3) * columnWidth,
                        legendTop_ + (i / 3) * (swatch.height() + 2), swatch.width(),
                        swatch.height());
        painter.setPen(colours.color(QPalette::Mid));
        painter.setBrush(Fill(kind.kind, colours));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, kind.sampleLabel);
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(box.right() + 6, box.top() + (box.height() + metrics.ascent()) / 2 - 1,
                         kind.legend);
        ++i;
    }
    const int rows = (i + 2) / 3;
    painter.drawText(kMargin, legendTop_ + rows * (swatch.height() + 2) + metrics.ascent() + 2,
                     ToQt(map_.Summary()));
}
