#pragma once

#include <QSlider>

namespace belvor {

// A horizontal slider that also marks a selection range (SelStart,
// SelLength, in slider units) on its track, and reports the mouse the way
// the player's handlers need it: every press and release on it (not only on
// the thumb), and a click after a release over it. Value changes come as
// valueChanged (Change) and thumb drags as sliderMoved (Scroll).
class SelectionSlider : public QSlider {
    Q_OBJECT
public:
    explicit SelectionSlider(QWidget* parent = nullptr);

    qint32 selStart() const { return m_selStart; }
    qint32 selLength() const { return m_selLength; }
    // Any values are kept; the mark shows only the part within the range.
    void setSelStart(qint32 start);
    void setSelLength(qint32 length);

signals:
    void mousePressed();
    void mouseReleased();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int trackPosition(qint64 value) const;

    qint32 m_selStart = 0;
    qint32 m_selLength = 0;
};

} // namespace belvor
