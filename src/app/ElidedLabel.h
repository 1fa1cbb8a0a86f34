#pragma once

#include <QLabel>

// A one-line panel that never cuts its text off at the edges: when the text is
// wider than the panel, it is drawn shortened with "…" at `mode` and the
// whole text shows as the tooltip. text() stays the whole text. The panel asks
// the layout for its whole text's width but can be squeezed to a few
// characters, so a row of panels shares a narrow window without overlapping.
class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    // The text as drawn: the whole text or its shortened form.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::TextElideMode mode_;
};
