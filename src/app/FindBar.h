#pragma once

#include <QWidget>

class QLineEdit;

// A one-line bar for finding text in a view: a field, "Previous" and "Next",
// and a close button. Enter finds the next match, Shift+Enter the previous
// one, Escape closes the bar.
class FindBar : public QWidget {
    Q_OBJECT

  public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    // Shows the bar with its field focused and its text selected; a text
    // given replaces the field's.
    void open(const QString& text = {});
    // Marks the field while its text is not found.
    void setNotFound(bool notFound);

  signals:
    void findRequested(const QString& text, bool backward);
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void find(bool backward);

    QLineEdit* field_;
};
