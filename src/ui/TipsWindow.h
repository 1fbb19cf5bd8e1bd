#pragma once

#include "SkinPicture.h"

#include <QWidget>

class QLabel;

namespace belvor {

class HotSpot;

// frmTsl, the tips strip: one line of help for whatever the pointer is over.
// Borderless, without a taskbar button, dragged by its background and its
// text. The main window makes the program's one tips window and routes the
// other windows' texts into it.
class TipsWindow : public QWidget {
    Q_OBJECT
public:
    TipsWindow();

    QString tip() const;
    // Replaces the text; never shows, raises or moves the window, so a text
    // written while it is hidden is what it shows next.
    void setTip(const QString& text);
    // Showts: places this window under `mainWindow` (30 twips in from its
    // left edge, hanging from its bottom edge) and shows it.
    void showUnder(QWidget* mainWindow);

    // The close spot's click: hides the window and empties its text, the
    // state of a tips window loaded anew.
    void unload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkinPicture m_background;
    QLabel* m_text = nullptr;
    HotSpot* m_closeSpot = nullptr;
};

} // namespace belvor
