/*
 * Elides at paint time: text() keeps the whole string, and each paint measures it against the
 * current contents width, so a resize recuts only the drawn copy.
 */
#include "ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace belvor {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode) {
    setTextFormat(Qt::PlainText);
}

QString ElidingLabel::shownText() const {
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace belvor
