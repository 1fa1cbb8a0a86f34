/*
 * Shows the FLASH sectors, two type labels and the commands that work on them, and keeps no
 * results of its own. Buttons and popup items are built from tables whose entries name a FlashPage
 * method; each goes through run(), which calls the method and then render(), so what the method
 * left in page_ appears in the widgets. The other way, a change of the list's current row is
 * written to page_.ItemIndex, and rendering_ keeps render()'s own changes from coming back that
 * way.
 */
#include "FlashSheet.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "QtText.h"
#include "Widgets.h"
#include "handler/FlashPage.h"

namespace {

struct Command {
    const char* name;
    const char* caption;
    const char* hint;
    // Called on page_ with ui_ by run(); the common signature is what lets one table drive every
    // command.
    WorkResult (FlashPage::*action)(UiPort&);
};

// In the order of fields in buildButtons(), which pairs the two by index; a row added or moved
// here needs the same change there.
constexpr Command kButtons[] = {
    {"BtnEraseSector", "ERASE SECTOR", "Erase selected FLASH sector",
     &FlashPage::EraseSelectedSector},
    {"BtnEraseAll", "ERASE ALL", "Erase complete FLASH Memory!", &FlashPage::EraseAll},
    {"BtnCheckEmptySector", "Chk Sector Empty", "Check if selected FLASH sector is empty",
     &FlashPage::CheckSelectedSector},
    {"BtnCheckEmptyAll", "Chk All Empty", "Check if all FLASH is empty", &FlashPage::CheckAll},
    {"BtnReadType", "Read FLASH Type", "Read FLASH Memory Type", &FlashPage::ReadTypes},
    {"BtnResetFLASH", "Reset FLASH", "Reset FLASH Memory", &FlashPage::ResetFlash},
};

constexpr Command kPopupItems[] = {
    {"PopEraseSector", "Erase Sector", "Erase selected Sector", &FlashPage::EraseSelectedSector},
    {"PopCheckSector", "Sector Empty Check", "Chreck if selected Sector is empty",
     &FlashPage::CheckSelectedSector},
};

// Room beside the widest caption of the button column.
constexpr int kButtonMargin = 24;

}  // namespace

FlashSheet::FlashSheet(FlashPage& page, UiPort& ui, QWidget* parent)
    : QWidget(parent), page_(page), ui_(ui) {
    setObjectName("FLASHSheet");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);

    LstFLASHErase = new QListWidget(this);
    LstFLASHErase->setObjectName("LstFLASHErase");
    LstFLASHErase->setAccessibleName("FLASH sectors");
    LstFLASHErase->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LstFLASHErase->setToolTip("Right-click for more options");
    LstFLASHErase->setSelectionMode(QAbstractItemView::SingleSelection);
    LstFLASHErase->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(LstFLASHErase, 1);
    row->addWidget(buildButtons());

    PopEraseFlash = new QMenu(LstFLASHErase);
    PopEraseFlash->setObjectName("PopEraseFlash");
    PopEraseFlash->setToolTipsVisible(true);
    for (const Command& command : kPopupItems) {
        QAction* item = PopEraseFlash->addAction(QString::fromLatin1(command.caption));
        item->setObjectName(QString::fromLatin1(command.name));
        item->setToolTip(QString::fromLatin1(command.hint));
        // The command is captured by copy, so its action pointer is still there long after the
        // loop is over.
        connect(item, &QAction::triggered, this, [this, command] { run(command.action); });
    }

    connect(LstFLASHErase, &QListWidget::currentRowChanged, this, [this](int row) {
        // render() also moves the row; without the guard it would overwrite ItemIndex while still
        // reading it.
        if (!rendering_) page_.ItemIndex = row;
    });
    connect(LstFLASHErase, &QWidget::customContextMenuRequested, this, &FlashSheet::ShowPopup);
}

QWidget* FlashSheet::buildButtons() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PnlFlashButtons");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);

    LblType = new QLabel(panel);
    LblType->setObjectName("LblType");
    LblSRAMType = new QLabel(panel);
    LblSRAMType->setObjectName("LblSRAMType");
    // One line each: the column widens to a long type text instead.
    for (QLabel* label : {LblType, LblSRAMType}) column->addWidget(label);
    column->addSpacing(8);

    QPushButton** fields[] = {&BtnEraseSector,   &BtnEraseAll, &BtnCheckEmptySector,
                              &BtnCheckEmptyAll, &BtnReadType, &BtnResetFLASH};
    int width = LblType->fontMetrics().horizontalAdvance("Flash Type: Unknown");
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const Command& command = kButtons[i];
        QPushButton* button = MakeButton(panel, command.name, command.caption, command.hint);
        connect(button, &QPushButton::clicked, this, [this, command] { run(command.action); });
        column->addWidget(button);
        *fields[i] = button;
        width = std::max(width, button->fontMetrics().horizontalAdvance(button->text()));
    }
    column->addStretch(1);
    panel->setMinimumWidth(width + kButtonMargin);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return panel;
}

void FlashSheet::run(WorkResult (FlashPage::*action)(UiPort&)) {
    const WorkResult result = (page_.*action)(ui_);
    // Runs after a refusal or failure too, as the page may have changed its lines, and before the
    // signal, so listeners find the sheet up to date.
    render();
    const bool erase = action == &FlashPage::EraseSelectedSector || action == &FlashPage::EraseAll;
    // A refused erase changed nothing; one that ran, even in part, did.
    if (erase && result.outcome != WorkResult::Outcome::Refused) emit flashErased();
}

void FlashSheet::ShowPopup(const QPoint& position) {
    // The popup acts on the line under the mouse, never on one elsewhere.
    if (QListWidgetItem* item = LstFLASHErase->itemAt(position)) {
        // Through currentRowChanged this also sets page_.ItemIndex, so list and page agree before
        // the popup opens.
        LstFLASHErase->setCurrentItem(item);
    }
    PopEraseFlash->popup(LstFLASHErase->viewport()->mapToGlobal(position));
}

void FlashSheet::render() {
    // Shrinking the list can move the current row: with row 7 current and four lines left, Qt
    // picks another row and signals it. While this is set, ItemIndex stays what the page says.
    rendering_ = true;
    const auto& lines = page_.Lines;
    // takeItem() hands the item over, so it must be deleted here. Cutting from the end leaves the
    // items before it in place.
    while (LstFLASHErase->count() > static_cast<int>(lines.size())) {
        delete LstFLASHErase->takeItem(LstFLASHErase->count() - 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString text = ToQt(lines[i]);
        if (QListWidgetItem* item = LstFLASHErase->item(static_cast<int>(i))) {
            // Items are reused and written only when they differ, which keeps selection and scroll
            // position and avoids needless repainting.
            if (item->text() != text) item->setText(text);
        } else {
            LstFLASHErase->addItem(text);
        }
    }
    if (LstFLASHErase->currentRow() != page_.ItemIndex) {
        LstFLASHErase->setCurrentRow(page_.ItemIndex);
    }
    if (QListWidgetItem* current = LstFLASHErase->currentItem()) {
        LstFLASHErase->scrollToItem(current);
    }
    LblType->setText(ToQt(page_.TypeLabel));
    LblSRAMType->setText(ToQt(page_.SramLabel));
    // Must come last; left set, the person's clicks would no longer reach the page.
    rendering_ = false;
}

void FlashSheet::setDeviceEnabled(bool enabled) {
    for (QPushButton* button : {BtnEraseSector, BtnEraseAll, BtnCheckEmptySector, BtnCheckEmptyAll,
                                BtnReadType, BtnResetFLASH}) {
        button->setEnabled(enabled);
    }
    // The popup reaches the same methods as the buttons, so it is switched with them; the list
    // itself stays usable.
    for (QAction* item : PopEraseFlash->actions()) item->setEnabled(enabled);
}
