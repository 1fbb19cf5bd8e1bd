#pragma once

#include "HotSpot.h"
#include "LinksPanel.h"
#include "SideWindow.h"

#include <array>

class QLabel;

namespace belvor {

// `Softup`, the download links panel: five site names that underline under
// the pointer, with a red dot beside the last one touched, and open their
// address on a click.
class SoftupWindow : public SideWindow {
    Q_OBJECT

public:
    SoftupWindow();

    // Builds the panel when it is not open, puts it against the main
    // window's right edge and shows it.
    static SoftupWindow* openBeside(QWidget* mainWindow);
    void placeBeside(QWidget* mainWindow) override;

    const LinksPanel& panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void pointerOverBackground() override;

private:
    int entryOf(QObject* label) const;
    void showState();

    LinksPanel m_panel;
    std::array<QLabel*, LinksPanel::EntryCount> m_labels{}; // Label2(0) to Label2(4)
    QWidget* m_dot = nullptr;                               // Dian
    ClickWatch m_clicks;                                    // of the names
};

} // namespace belvor
