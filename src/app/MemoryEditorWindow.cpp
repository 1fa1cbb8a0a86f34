/*
 * Shows a block of device memory as a grid of hex words that can be read, stepped through, edited
 * and written back. The window holds only controls; the address, the words and the device
 * transfers belong to editor_. Each action passes the chosen memory to editor_, clears an earlier
 * stop request, runs the transfer and then calls render, which redraws everything from the
 * editor's state.
 */
#include "MemoryEditorWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "QtText.h"
#include "Widgets.h"
#include "handler/DeviceDesk.h"
#include "model/TextHelpers.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

// A cell as designed (40 by 20 pixels), larger where the font needs more
// room: a large font, or a dense screen's scaled one.
struct CellSize {
    int width;
    int height;
};

// Room for four digits and a margin, never below the designed size. With digits 10 pixels wide and
// a font 15 high, the width is 40 + 12 = 52, while the height of 19 is raised to 20.
CellSize WordCell(const QFont& font) {
    const QFontMetrics metrics(font);
    return {std::max(40, metrics.horizontalAdvance("0000") + 12),
            std::max(20, metrics.height() + 4)};
}

// Builds either the word grid or, with editable false, the passive address column beside it. Both
// get the same row count and cell height, so their rows line up.
QTableWidget* makeGrid(QWidget* parent, const char* name, int columns, bool editable) {
    auto* grid = new QTableWidget(MemEditor::kRows, columns, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFont(QFont("Courier New"));
    // Measured only after the font is set, since the cell size follows from it.
    const CellSize cell = WordCell(grid->font());
    // The address column holds five digits.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(editable ? cell.width : cell.width + 10);
    // The default minimum comes from the style and could be larger than the wanted cell height, so
    // it is lowered first.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(cell.height);
    grid->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(editable ? QAbstractItemView::ContiguousSelection
                                    : QAbstractItemView::NoSelection);
    // The scroll bars are off, so the fixed size has to hold every cell. One address column of 50
    // pixels gives 50 * 1 + 2 = 52.
    const int width = grid->horizontalHeader()->defaultSectionSize() * columns + 2;
    grid->setFixedSize(width, cell.height * MemEditor::kRows + 2);
    // Every cell gets its item now, because render and BtnWriteClick use item() without a null
    // check.
    for (int r = 0; r < MemEditor::kRows; ++r) {
        for (int c = 0; c < columns; ++c) grid->setItem(r, c, new QTableWidgetItem());
    }
    return grid;
}

}  // namespace

MemoryEditorWindow::MemoryEditorWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs,
                                       QWidget* parent)
    : DeviceToolWindow(ini, AppWindow::MemEdit, desk.busy, dialogs,
                       Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                       parent),
      editor_(desk.link, desk.busy) {
    setObjectName("FrmMemEdit");
    setWindowTitle("Memory Editor");

    EdtAddr = new QLineEdit("00000", this);
    EdtAddr->setObjectName("EdtAddr");
    // Five hex digits, as many as the row addresses show.
    EdtAddr->setMaxLength(5);
    EdtAddr->setFixedWidth(70);
    // Lets eventFilter see the field's keys, which is how Enter starts a read.
    EdtAddr->installEventFilter(this);
    GrdAddr = makeGrid(this, "GrdAddr", 1, false);
    GrdAddr->setAccessibleName("Row addresses");
    GrdEdit = makeGrid(this, "GrdEdit", MemEditor::kColumns, true);
    GrdEdit->setAccessibleName("Memory words");

    auto* group = new QGroupBox("Flash/SRAM", this);
    group->setObjectName("Grp_FLSR");
    RadSram = new QRadioButton("SRAM", group);
    RadFlash = new QRadioButton("FLASH", group);
    // Radio buttons under one parent exclude each other, so from here on one is always checked and
    // the handlers need to test RadSram alone.
    RadSram->setChecked(true);
    auto* groupColumn = new QVBoxLayout(group);
    groupColumn->addWidget(RadSram);
    groupColumn->addWidget(RadFlash);

    BtnRead = MakeButton(this, "BtnRead", "Read", "Read from Address and MemoryType");
    BtnWrite = MakeButton(this, "BtnWrite", "Write", "Writes data and reads again");
    BtnUp = MakeButton(this, "BtnUp", QString(QChar(0x25B2)), "Up 16");
    BtnDn = MakeButton(this, "BtnDn", QString(QChar(0x25BC)), "Down 16");
    BtnUp16 = MakeButton(this, "BtnUp16", "Up 256");
    BtnDn16 = MakeButton(this, "BtnDn16", "Down 256");
    BtnUp4K = MakeButton(this, "BtnUp4K", "Up 4K");
    BtnDn4K = MakeButton(this, "BtnDn4K", "Down 4K");

    auto* headers = new QHBoxLayout;
    headers->setSpacing(0);
    // Skips the address column and the gap beside it, so that the headings begin above the first
    // word column.
    headers->addSpacing(GrdAddr->width() + 6);
    for (int c = 0; c < MemEditor::kColumns; ++c) {
        auto* label = new QLabel(QString("$") + QChar(HexDigit(c)), this);
        // Same width as a grid column, to keep each heading over its words when the font widens
        // the cells.
        label->setFixedWidth(GrdEdit->horizontalHeader()->defaultSectionSize());
        label->setAlignment(Qt::AlignCenter);
        headers->addWidget(label);
    }
    headers->addStretch();

    auto* grids = new QHBoxLayout;
    grids->addWidget(GrdAddr);
    grids->addWidget(GrdEdit);

    auto* controls = new QVBoxLayout;
    auto* address = new QHBoxLayout;
    auto* addressLabel = new QLabel("Address", this);
    addressLabel->setBuddy(EdtAddr);
    address->addWidget(addressLabel);
    address->addWidget(EdtAddr);
    controls->addLayout(address);
    controls->addWidget(group);
    controls->addWidget(BtnRead);
    controls->addWidget(BtnWrite);
    controls->addSpacing(8);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(BtnUp);
    arrows->addWidget(BtnDn);
    controls->addLayout(arrows);
    for (QPushButton* button : {BtnUp16, BtnDn16, BtnUp4K, BtnDn4K}) controls->addWidget(button);
    controls->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(headers);
    left->addLayout(grids);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addLayout(controls);
    // The window takes the size its layout asks for and cannot be resized, which suits grids of
    // fixed size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnRead, &QPushButton::clicked, this, &MemoryEditorWindow::BtnReadClick);
    connect(BtnWrite, &QPushButton::clicked, this, &MemoryEditorWindow::BtnWriteClick);
    const std::pair<QPushButton*, MemEditMove> moves[] = {
        {BtnUp, MemEditMove::Up16},    {BtnDn, MemEditMove::Down16},
        {BtnUp16, MemEditMove::Up256}, {BtnDn16, MemEditMove::Down256},
        {BtnUp4K, MemEditMove::Up4K},  {BtnDn4K, MemEditMove::Down4K}};
    // The lambda copies move, as the array is gone by the time a button is clicked.
    for (const auto& [button, move] : moves) {
        connect(button, &QPushButton::clicked, this, [this, move] { Navigate(move); });
    }
    // BtnWrite is left out on purpose: lockChanged sets it, since it depends on more than the
    // lock.
    setDeviceControls({BtnRead, BtnUp, BtnDn, BtnUp16, BtnDn16, BtnUp4K, BtnDn4K});
    // Has to follow the creation of all controls, as it fills both grids and reaches BtnWrite
    // through lockChanged.
    render();
    restorePlace();
}

// Also called at the end of render, because a transfer can change CanWrite without any change of
// the lock.
void MemoryEditorWindow::lockChanged() {
    // Write also waits for words read to write back.
    BtnWrite->setEnabled(editor_.CanWrite() && !lockedOut());
}

bool MemoryEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter released in the address field reads.
    if (watched == EdtAddr && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) BtnReadClick();
    }
    // The key is passed on, not swallowed, so the field still handles it.
    return QWidget::eventFilter(watched, event);
}

// The address goes to the editor as typed; render then replaces it with the editor's own form of
// it.
void MemoryEditorWindow::BtnReadClick() {
    editor_.SetMemory(RadSram->isChecked() ? MemoryType::Sram : MemoryType::Flash);
    ui().clearStop();
    editor_.Read(ui(), FromQt(EdtAddr->text()));
    render();
}

// Moves from the editor's own position. The address field is not consulted, so text typed there
// but not yet read is overwritten by render.
void MemoryEditorWindow::Navigate(MemEditMove move) {
    editor_.SetMemory(RadSram->isChecked() ? MemoryType::Sram : MemoryType::Flash);
    ui().clearStop();
    editor_.Navigate(ui(), move);
    render();
}

void MemoryEditorWindow::BtnWriteClick() {
    editor_.SetMemory(RadSram->isChecked() ? MemoryType::Sram : MemoryType::Flash);
    MemEditor::CellTexts cells;
    // Sends the text of all cells, edited or not, row by row. With 16 columns, word 37 is taken
    // from row 2, column 5.
    for (int i = 0; i < MemEditor::kWords; ++i) {
        cells[static_cast<std::size_t>(i)] =
            FromQt(GrdEdit->item(i / MemEditor::kColumns, i % MemEditor::kColumns)->text());
    }
    ui().clearStop();
    editor_.Write(ui(), FromQt(EdtAddr->text()), cells);
    render();
}

// Draws from editor_ alone, so cell edits that were not written are lost whenever this runs.
void MemoryEditorWindow::render() {
    EdtAddr->setText(ToQt(editor_.AddressText()));
    for (int r = 0; r < MemEditor::kRows; ++r) {
        // Each row starts kColumns words after the one above: with 16 columns and base 01200, row
        // 3 shows 01230.
        const auto rowAddress =
            editor_.Base() + static_cast<std::uint32_t>(r * MemEditor::kColumns);
        GrdAddr->item(r, 0)->setText(ToQt(Hex5(rowAddress)));
        for (int c = 0; c < MemEditor::kColumns; ++c) {
            const std::uint16_t word =
                editor_.GridWords()[static_cast<std::size_t>(r * MemEditor::kColumns + c)];
            // Without words the cells stay blank, so that nothing looks like memory holding 0000.
            GrdEdit->item(r, c)->setText(editor_.HasWords() ? ToQt(Hex4(word)) : QString());
        }
    }
    lockChanged();
}
