#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "handler/DeviceMap.h"
#include "model/MemoryMap.h"

class QAction;
class QMenu;
class QMimeData;

// Every page of the device at a glance: one cell per page, FLASH in rows of
// 32 with its erase sectors framed, then SRAM, each memory's settings
// register area in the place of page 255; below them the legend and the
// summary line. A cell's colour (from the palette, so a dark theme reads as
// well) and its short label both tell its kind; hovering shows the ROM's
// name, revision and XROM.
//
// A click or Enter on a page selects it, a double click on a ROM asks for
// its disassembly, arrows move between cells. The context menu of a page
// holds the actions the owner gives (menuLocation() tells them the page),
// and for a page of an empty FLASH sector "Erase sector NN…". A .rom or .hex
// file dropped on a page is handed on with that page. The view only reports;
// the owner runs the work and asks its questions.
class DeviceMapView : public QWidget {
    Q_OBJECT

  public:
    explicit DeviceMapView(QWidget* parent = nullptr);

    // Shows a new map; the current cell stays where it was.
    void setMap(DeviceMap map);
    const DeviceMap& map() const { return map_; }

    // The cell the keyboard is on. Setting it (to follow the top bar, say)
    // emits nothing.
    RomLocation currentLocation() const;
    void setCurrentLocation(RomLocation location);

    // The actions a page cell's context menu offers; while one of them runs,
    // menuLocation() is that cell's page.
    void setPageActions(QList<QAction*> actions);
    RomLocation menuLocation() const { return menuLocation_; }
    // The context menu of a cell as the view would show it; the caller owns it.
    QMenu* contextMenuFor(RomLocation location);

    // Where a cell is drawn; empty when the map has no such cell.
    QRect cellRect(RomLocation location) const;
    QSize sizeHint() const override;
    // The whole map: cells are never squeezed, a scroll area scrolls instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void pageSelected(RomLocation location);
    // A click or Enter on a memory's settings register area.
    void registerSetsSelected(MemoryType memory);
    void disassembleRequested(RomLocation location);
    void fileDropped(RomLocation location, const QString& path);
    void eraseSectorRequested(int sector);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Grid places (column, row) and pixel rectangles of the cells, and where
    // the captions, legend and summary go.
    void layOut();
    std::optional<std::size_t> cellIndexAt(QPoint point) const;
    void moveCurrent(int columns, int rows);
    void select(std::size_t index);
    // The page a drag at `point` would drop a file on, with the file's path.
    std::optional<std::pair<RomLocation, QString>> dropTarget(const QMimeData* data,
                                                              QPoint point) const;
    void paintCell(QPainter& painter, std::size_t index) const;
    void paintLegend(QPainter& painter) const;

    DeviceMap map_;
    std::size_t current_ = 0;
    RomLocation menuLocation_{MemoryType::Flash, 0};
    QList<QAction*> pageActions_;

    std::vector<QPoint> grid_;  // per cell: column, row
    std::vector<QRect> rects_;  // per cell
    std::vector<std::pair<QPoint, QString>> captions_;
    int legendTop_ = 0;
    int bottom_ = 0;
    int gridRight_ = 0;
};
