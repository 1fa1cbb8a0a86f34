#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

// An edit with an attached up-down control. Unlike a spin box the text is
// free: the arrows step the number between 0 and maximum(), but a typed
// number is left for the owner's change handler to judge, so a number above
// the arrows' maximum can still be entered. A minus sign is refused.
class UpDownEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit UpDownEdit(QWidget* parent = nullptr);

    QLineEdit* edit() const { return lineEdit(); }
    int maximum() const { return maximum_; }
    void setMaximum(int maximum);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    // The number the arrows start from: the leading digits of the text.
    int position() const;

    int maximum_ = 100;
};
