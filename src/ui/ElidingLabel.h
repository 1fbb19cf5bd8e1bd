#pragma once

#include <QLabel>

namespace belvor {

// A one-line label that keeps its whole text (for text(), screen readers and
// its tooltip) and, when the text is wider than the label, draws it cut with
// an ellipsis: at the end, or in the middle so that a path keeps its file name.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The text as drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};

} // namespace belvor
