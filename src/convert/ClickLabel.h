#pragma once

#include <QLabel>

namespace belvor {

// A label that acts as a text button: it reports pointer moves over it and a
// click (a press and a release over it, any button), and keeps the mouse
// events to itself so the window beneath never sees them.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace belvor
