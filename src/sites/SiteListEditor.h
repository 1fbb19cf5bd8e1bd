#pragma once

#include "SiteList.h"

#include <QString>

#include <optional>

class QObject;

namespace belvor {

// What the site list window does, without the widgets: the entries and their
// file, the selection, the enabled flags of the delete and modify buttons and
// the list's tooltip. Questions go through userDialogs(), addresses through
// openAddress().
class SiteListEditor {
public:
    // The texts the window shows.
    static const QString AddCaption;    // Command1
    static const QString DeleteCaption; // Command2
    static const QString ModifyCaption; // Command3
    static const QString NotesCaption;  // Command4
    static const QString NotesText;
    static const QString NamePrompt;
    static const QString InputTitle;

    // Loads the list from `listPath` (GetList). `dialogOwner` is the window
    // the questions belong to; it may be null. A list file that exists but
    // cannot be read is named in a message, and every add reads it again:
    // until it can be read, the add is refused with the same message (the
    // empty list has no entry to delete or modify).
    SiteListEditor(const QString& listPath, QObject* dialogOwner);

    const SiteList& sites() const { return m_sites; }
    int selected() const { return m_selected; } // -1: none
    // Command2 and Command3.
    bool entryCommandsEnabled() const { return m_entryCommandsEnabled; }
    // List1's tooltip: the address of the entry last clicked.
    const QString& listToolTip() const { return m_listToolTip; }

    // List1 Click (also a selection moved with the keyboard).
    void select(int index);
    // Command1: asks for a name and an address and appends them.
    void add();
    // Command2: asks, removes the selected entry on Yes.
    void removeSelected();
    // Command3: asks for a new name and address of the selected entry.
    void modifySelected();
    // Command4.
    void showNotes();
    // List1 DblClick: opens the selected entry's address, when it may be opened.
    void openSelected();

    // The tip over List1: the selected entry's name and address; none with no
    // entry selected.
    std::optional<QString> listTip() const;

private:
    QString ask(const QString& prompt, const QString& defaultText) const;
    static QString addressPrompt(const QString& name);
    void save();
    bool readable();
    void tellUnreadable() const;

    SiteList m_sites;
    QObject* m_dialogOwner = nullptr;
    int m_selected = -1;
    bool m_entryCommandsEnabled = false;
    QString m_listToolTip;
};

} // namespace belvor
