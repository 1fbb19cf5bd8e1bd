#pragma once

#include "SideWindow.h"
#include "SiteListEditor.h"

class QListWidget;
class QPushButton;

namespace belvor {

// `Link`, the site list window: the user's MP3 sites from the list file
// (NetMp3.list), with add, delete, modify and notes buttons. The list is read
// when the window is built.
class LinkWindow : public SideWindow {
    Q_OBJECT

public:
    explicit LinkWindow(const QString& listPath);

    // Builds the window when it is not open, puts it against the main
    // window's left edge and shows it.
    static LinkWindow* openBeside(QWidget* mainWindow, const QString& listPath);
    void placeBeside(QWidget* mainWindow) override;

    const SiteListEditor& editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& caption, QRect place,
                           void (SiteListEditor::*action)());
    void showState();

    SiteListEditor m_editor;
    QListWidget* m_names = nullptr;     // List1
    QListWidget* m_addresses = nullptr; // List2, below the window's edge
    QPushButton* m_delete = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_notes = nullptr;
};

} // namespace belvor
