/*
 * Free functions reach the tips window through TipsWindow::load for writing and showing, and
 * through TipsWindow::current for reading, so a read never loads it.
 */
#include "Tips.h"

#include "TipsWindow.h"
#include "Twips.h"

#include <QWidget>

namespace belvor {

void writeTip(const QString& text) {
    TipsWindow::load()->setTip(text);
}

QString tipText() {
    const TipsWindow* window = TipsWindow::current();
    return window ? window->tip() : QString();
}

void showTipsUnder(QWidget* mainWindow) {
    TipsWindow* tips = TipsWindow::load();
    const QRect main = mainWindow->frameGeometry();
    // At 15 twips to the pixel, 30 twips is 2 pixels; top plus height is the main frame's bottom
    // edge.
    tips->move(main.left() + twipsToPixels(30), main.top() + main.height());
    tips->show();
}

} // namespace belvor
