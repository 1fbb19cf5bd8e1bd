#pragma once

#include "SkinPicture.h"

#include <QWidget>

class QLabel;

namespace belvor {

class HotSpot;

// frmTsl, the tips strip: one line of help for whatever the pointer is over.
// Borderless, without a taskbar button, dragged by its background and its
// text. At most one is loaded at a time; Tips.h is how the program uses it.
class TipsWindow : public QWidget {
    Q_OBJECT
public:
    // The loaded tips window, or null.
    static TipsWindow* current();
    // The loaded tips window; loads it, hidden, when none is.
    static TipsWindow* load();

    QString tip() const;
    void setTip(const QString& text);

    // Hides and deletes this window; from now on it is no longer current.
    void unload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TipsWindow();

    SkinPicture m_background;
    QLabel* m_text = nullptr;
    HotSpot* m_closeSpot = nullptr;
};

} // namespace belvor
