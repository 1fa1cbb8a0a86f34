/*
 * Carries the core's requests to Qt. Questions, notices and file dialogs are answered by the
 * substitute port if there is one, otherwise by modal boxes, while status, progress and report
 * lines go to widgets that may be null. Both file calls meet in fileDialog(), which prepares the
 * folder before the dialog and records it afterwards, whichever side answered.
 */
#include "QtUiPort.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "QtText.h"
#include "prefs/RecentFolders.h"

QtUiPort::QtUiPort(QWidget* owner, QLabel* status, QProgressBar* gauge, QPlainTextEdit* report,
                   UiPort* dialogs)
    : owner_(owner), status_(status), gauge_(gauge), report_(report), dialogs_(dialogs) {}

// Only the pointers change: what the former widgets already show is neither moved nor cleared.
void QtUiPort::showIn(QLabel* status, QProgressBar* gauge, QPlainTextEdit* report) {
    status_ = status;
    gauge_ = gauge;
    report_ = report;
}

bool QtUiPort::ask(const Question& question) {
    if (dialogs_ != nullptr) return dialogs_->ask(question);
    QMessageBox box(QMessageBox::Question, "Confirm", ToQt(question.text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setInformativeText(ToQt(question.detail));
    box.setDefaultButton(question.defaultAnswer == Default::No ? QMessageBox::No
                                                               : QMessageBox::Yes);
    MakeRoomForTitle(box);
    // Esc or closing the box counts as No, the one button with a negative role, so only an
    // explicit Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

void QtUiPort::notify(Severity severity, const std::string& text, const std::string& detail) {
    if (dialogs_ != nullptr) return dialogs_->notify(severity, text, detail);
    const bool isError = severity == Severity::Error;
    QMessageBox box(isError ? QMessageBox::Critical : QMessageBox::Warning,
                    isError ? "Error" : "Warning", ToQt(text), QMessageBox::Ok, owner_);
    box.setInformativeText(ToQt(detail));
    MakeRoomForTitle(box);
    box.exec();
}

int QtUiPort::TitleRoom(const QWidget& box) {
    // The title bar's buttons take about a bar's height each; the window
    // system's title font is often bold.
    QFont font = box.font();
    font.setBold(true);
    // With a title bar 24 pixels high, 96 pixels are added to the width of the title text.
    const int buttons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + buttons;
}

void QtUiPort::MakeRoomForTitle(QMessageBox& box) {
    // A short message makes a narrow box, whose title bar cuts its title
    // ("Warning") short; a row as wide as the title needs keeps it whole.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    // The spacer takes a new row below the last one and spans every column, so its width becomes a
    // minimum for the whole grid while its height of 0 adds no content. The layout takes ownership
    // of it.
    grid->addItem(new QSpacerItem(TitleRoom(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

std::optional<std::string> QtUiPort::openFile(const FileDialog& dialog) {
    return fileDialog(dialog, false);
}

std::optional<std::string> QtUiPort::saveFile(const FileDialog& dialog) {
    return fileDialog(dialog, true);
}

// The dialog is taken by value, so preparing the folder never alters the caller's copy. A
// cancelled dialog returns nullopt and leaves the remembered folder as it was.
std::optional<std::string> QtUiPort::fileDialog(FileDialog dialog, bool save) {
    if (folders_ != nullptr) PrepareFileDialog(*folders_, dialog);
    std::optional<std::string> chosen;
    if (dialogs_ != nullptr) {
        chosen = save ? dialogs_->saveFile(dialog) : dialogs_->openFile(dialog);
    } else {
        chosen = runFileDialog(dialog, save);
    }
    if (chosen && folders_ != nullptr) RememberFileFolder(*folders_, dialog, *chosen);
    return chosen;
}

std::optional<std::string> QtUiPort::runFileDialog(const FileDialog& dialog, bool save) {
    QFileDialog box(owner_, ToQt(dialog.title), FileNameToQt(dialog.initialDir));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setNameFilters(NameFilters(dialog.filter));
    box.setDefaultSuffix(ToQt(dialog.defaultExt));
    if (!dialog.fileName.empty()) box.selectFile(FileNameToQt(dialog.fileName));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
    return FileNameFromQt(box.selectedFiles().first());
}

void QtUiPort::statusText(const std::string& text) {
    if (status_ != nullptr) status_->setText(ToQt(text));
}

void QtUiPort::progress(int position, int maximum) {
    if (gauge_ == nullptr) return;
    // The range goes first because QProgressBar ignores a value outside its current range. A
    // maximum of 0 turns the bar into a busy indicator.
    gauge_->setRange(0, maximum);
    gauge_->setValue(position);
}

void QtUiPort::reportLine(const std::string& line) {
    // Every line ends with its line break, so an empty line counts as a line
    // even at the top of an empty text, and the next one starts below it.
    if (report_ == nullptr) return;
    QTextDocument* document = report_->document();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // After a line written here the last block is empty, so no extra break is added. Text that
    // came from elsewhere without a final break, such as "abc", gets one first, so the new line
    // does not run on from it.
    if (!document->lastBlock().text().isEmpty()) end.insertText("\n");
    end.insertText(ToQt(line) + '\n');
    report_->verticalScrollBar()->setValue(report_->verticalScrollBar()->maximum());
}

void QtUiPort::clearReport() {
    if (report_ != nullptr) report_->clear();
}

void QtUiPort::processPendingEvents() {
    if (BeforePendingEvents) BeforePendingEvents();
    // Handlers run inside this call, and one of them may call requestStop(), so a workflow can
    // find stopRequested() changed when it returns.
    QCoreApplication::processEvents();
}

QStringList QtUiPort::NameFilters(const std::string& filter) {
    const QStringList parts = ToQt(filter).split('|');
    QStringList filters;
    // Titles and patterns are read in pairs, and a last title without a pattern is dropped:
    // "Text|*.a|Other" gives only "Text (*.a)". An empty filter splits into one empty part and
    // gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}
