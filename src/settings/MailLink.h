#pragma once

#include <QLabel>

namespace belvor {

// The settings dialog's mail link, Label3: "Mail To Me:" and the maker's
// address in Arial 8.25 pt, underlined, sized to its text. The pointer over
// it makes it red and bold; the dialog turns it back (setHot(false)) when the
// pointer moves over the dialog's own background. A click opens "mailto:"
// and the address; one too long for the desktop to take is refused, saying so.
class MailLink : public QLabel {
    Q_OBJECT
public:
    MailLink(QString address, QWidget* parent);

    void setHot(bool hot);
    bool isHot() const { return m_hot; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_address;
    bool m_hot = false;
    bool m_pressed = false;
};

} // namespace belvor
