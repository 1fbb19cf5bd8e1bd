/*
 * A side window that shows a SiteListEditor's entries in two lists kept row for row: List1 holds
 * the names and List2 the addresses. Every click, selection or button press goes to the editor
 * first. After that, showState copies the editor's state back into the widgets, so the widgets
 * never hold state of their own. Mouse moves over the list and the buttons are caught by
 * eventFilter and sent out as tipWritten texts.
 */
#include "LinkWindow.h"

#include "Twips.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace belvor {

namespace {

QListWidget* makeList(QWidget* parent, const QString& name, QRect place) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    list->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    return list;
}

} // namespace

LinkWindow::LinkWindow(const QString& listPath)
    : SideWindow(QStringLiteral("Link"), QStringLiteral("Mp3 网站列表"),
                 twipsRect(0, 0, 1905, 4500).size(), QStringLiteral(":/art/sitelist.svg"),
                 twipsRect(1680, 75, 165, 165)),
      m_editor(listPath, this) {
    m_names = makeList(this, QStringLiteral("List1"), twipsRect(120, 930, 1680, 2010));
    m_addresses = makeList(this, QStringLiteral("List2"), twipsRect(255, 5925, 1845, 780));
    // Tracking on the viewport lets moves without a held button reach eventFilter, which emits the
    // list tip.
    m_names->viewport()->setMouseTracking(true);
    m_names->viewport()->installEventFilter(this);
    // A click, also on the entry already selected, and a selection moved
    // with the keyboard both count as choosing an entry; the current row
    // that focus alone gives the list does not.
    connect(m_names, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_editor.select(m_names->row(item));
        showState();
    });
    connect(m_names, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_names->selectedItems();
        if (!chosen.isEmpty()) {
            m_editor.select(m_names->row(chosen.front()));
            showState();
        }
    });
    // A double click opens the entry the editor has selected. The click before it has already
    // selected that entry.
    connect(m_names, &QListWidget::itemDoubleClicked, this, [this] { m_editor.openSelected(); });

    // The four buttons, top to bottom; all but the notes button show their
    // caption as tooltip.
    addButton(QStringLiteral("Command1"), SiteListEditor::AddCaption,
              twipsRect(150, 3075, 1600, 315), &SiteListEditor::add);
    // The delete and modify buttons are kept so that showState can enable them only when the
    // editor allows entry commands.
    m_delete = addButton(QStringLiteral("Command2"), SiteListEditor::DeleteCaption,
                         twipsRect(150, 3375, 1600, 315), &SiteListEditor::removeSelected);
    m_modify = addButton(QStringLiteral("Command3"), SiteListEditor::ModifyCaption,
                         twipsRect(150, 3675, 1600, 315), &SiteListEditor::modifySelected);
    m_notes = addButton(QStringLiteral("Command4"), SiteListEditor::NotesCaption,
                        twipsRect(150, 3975, 1605, 315), &SiteListEditor::showNotes);
    // The notes button's hover text comes from eventFilter as NotesText instead of a tooltip.
    m_notes->setToolTip(QString());

    // Fills the lists and sets the button flags for the list as loaded.
    showState();
}

QPushButton* LinkWindow::addButton(const QString& name, const QString& caption, QRect place,
                                   void (SiteListEditor::*action)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setToolTip(caption);
    button->setGeometry(place);
    button->setMouseTracking(true);
    button->installEventFilter(this);
    // The member pointer runs the given editor action. After every action, showState redraws
    // whatever it changed.
    connect(button, &QPushButton::clicked, this, [this, action] {
        (m_editor.*action)();
        showState();
    });
    return button;
}

LinkWindow* LinkWindow::openBeside(QWidget* mainWindow, const QString& listPath) {
    return openOne<LinkWindow>(mainWindow, listPath);
}

void LinkWindow::placeBeside(QWidget* mainWindow) {
    // Places the window so that its frame's right edge meets the main window's left edge.
    showAt(mainWindow->frameGeometry().left() - frameGeometry().width(), mainWindow);
}

bool LinkWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every event, this one included, is passed on, because the filter always returns false. It
    // only adds tips and never eats input.
    if (event->type() != QEvent::MouseMove)
        return false;
    if (watched == m_names->viewport()) {
        if (const auto tip = m_editor.listTip())
            emit tipWritten(*tip);
    } else if (watched == m_notes) {
        emit tipWritten(SiteListEditor::NotesText);
    } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
        emit tipWritten(button->text());
    }
    return false;
}

// Puts the editor's state into the widgets: both lists in step, the
// selection, the buttons' enabled flags and the list's tooltip.
void LinkWindow::showState() {
    // Without the blocker, setCurrentRow and clear would fire itemSelectionChanged. That would
    // re-enter select and showState from inside this method.
    const QSignalBlocker block(m_names);
    const SiteList& sites = m_editor.sites();
    // The rows are rebuilt only when a count differs; the texts below are rewritten on every call.
    // For example, after an add, three rows against four sites triggers a rebuild of four empty
    // rows.
    if (m_names->count() != sites.count() || m_addresses->count() != sites.count()) {
        m_names->clear();
        m_addresses->clear();
        for (int i = 0; i < sites.count(); ++i) {
            m_names->addItem(QString());
            m_addresses->addItem(QString());
        }
    }
    for (int i = 0; i < sites.count(); ++i) {
        m_names->item(i)->setText(sites.name(i));
        m_addresses->item(i)->setText(sites.address(i));
    }
    // A negative selection clears both the selection and the current row, so no row looks chosen.
    if (m_editor.selected() < 0) {
        m_names->clearSelection();
        m_names->setCurrentRow(-1);
    } else {
        m_names->setCurrentRow(m_editor.selected());
    }
    m_delete->setEnabled(m_editor.entryCommandsEnabled());
    m_modify->setEnabled(m_editor.entryCommandsEnabled());
    m_names->setToolTip(m_editor.listToolTip());
}

} // namespace belvor
