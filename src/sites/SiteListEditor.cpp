/*
 * Carries out the site list window's commands on a SiteList. select sets the selection, the entry
 * buttons' flag and the tooltip. add, removeSelected and modifySelected ask through userDialogs()
 * and then save, showing a failed save as a warning. openSelected hands the selected address to
 * openAddress. Before an add, readable() reads an unreadable list again and clears the selection.
 */
#include "SiteListEditor.h"

#include "FailureText.h"
#include "SitesLog.h"
#include "UrlOpener.h"
#include "UserDialogs.h"

namespace belvor {

const QString SiteListEditor::AddCaption = QStringLiteral("加入新站点");
const QString SiteListEditor::DeleteCaption = QStringLiteral("删除站点");
const QString SiteListEditor::ModifyCaption = QStringLiteral("修改站点");
const QString SiteListEditor::NotesCaption = QStringLiteral("注意事项");
const QString SiteListEditor::NotesText = QStringLiteral(
    "如果您建设有MP3网站，您可加入到列表框内并可随程序传播，但不得删除已有的其他站点。");
const QString SiteListEditor::NamePrompt = QStringLiteral("请输入Mp3站点名称：");
const QString SiteListEditor::InputTitle = QStringLiteral("请输入");

SiteListEditor::SiteListEditor(const QString& listPath, QObject* dialogOwner)
    : m_sites(listPath), m_dialogOwner(dialogOwner) {
    m_sites.GetList();
    if (m_sites.unreadable())
        tellUnreadable();
}

// A list that could not be read is not saved over: it is read again first,
// and an edit waits until it can be read.
bool SiteListEditor::readable() {
    if (!m_sites.unreadable())
        return true;
    // Reading again may replace every entry, so the selection, the button flag and the tooltip,
    // which pointed at old entries, are cleared.
    m_sites.GetList();
    m_selected = -1;
    m_entryCommandsEnabled = false;
    m_listToolTip.clear();
    if (!m_sites.unreadable())
        return true;
    tellUnreadable();
    return false;
}

void SiteListEditor::tellUnreadable() const {
    const QString text =
        QStringLiteral("站点列表 %1 无法读取：%2。在能读取它之前，不能加入、删除或修改站点。")
            .arg(m_sites.path(), failureText(*m_sites.unreadable(), m_sites.path()));
    qCInfo(lcSites) << "told:" << text;
    userDialogs().get().message(m_dialogOwner, text, UserDialogs::Icon::Warning);
}

void SiteListEditor::select(int index) {
    // An index out of range, -1 included, leaves the selection, the flag and the tooltip as they
    // were.
    if (index < 0 || index >= m_sites.count())
        return;
    m_selected = index;
    m_entryCommandsEnabled = true;
    m_listToolTip = m_sites.address(index);
}

QString SiteListEditor::ask(const QString& prompt, const QString& defaultText) const {
    return userDialogs().get().input(m_dialogOwner, prompt, InputTitle, defaultText);
}

QString SiteListEditor::addressPrompt(const QString& name) {
    return QStringLiteral("请输入“ ") + name + QStringLiteral(" ”地址");
}

void SiteListEditor::add() {
    if (!readable())
        return;
    const QString name = ask(NamePrompt, QString());
    // An empty name or address ends the add with nothing appended or saved.
    if (name.isEmpty())
        return;
    const QString address = ask(addressPrompt(name), QString());
    if (address.isEmpty())
        return;
    m_sites.append(name, address);
    save();
}

void SiteListEditor::removeSelected() {
    if (m_selected < 0)
        return;
    const QString question = QStringLiteral("删除“") + m_sites.name(m_selected) +
                             QStringLiteral("   ") + m_sites.address(m_selected) +
                             QStringLiteral("”吗？");
    // On any answer but Yes the entry and the selection stay, yet the list is still saved and both
    // entry buttons are disabled.
    if (userDialogs().get().question(m_dialogOwner, question) == UserDialogs::Answer::Yes) {
        m_sites.remove(m_selected);
        // Cleared only after a removal, because the old index may now name a different entry or
        // none.
        m_selected = -1;
    }
    save();
    m_entryCommandsEnabled = false;
}

void SiteListEditor::modifySelected() {
    if (m_selected < 0)
        return;
    const int i = m_selected;
    const QString oldName = m_sites.name(i);
    const QString oldAddress = m_sites.address(i);
    // An empty answer keeps the old value. The address prompt uses the name as it now stands, so a
    // name that was just changed appears in it.
    const QString name = ask(NamePrompt, oldName);
    if (!name.isEmpty())
        m_sites.setName(i, name);
    const QString address = ask(addressPrompt(m_sites.name(i)), oldAddress);
    if (!address.isEmpty())
        m_sites.setAddress(i, address);
    // Saved at once: a change kept only in the window would be lost when the
    // window closes before the next add or delete.
    if (m_sites.name(i) != oldName || m_sites.address(i) != oldAddress)
        save();
}

void SiteListEditor::showNotes() {
    userDialogs().get().message(m_dialogOwner, NotesText, UserDialogs::Icon::Warning);
}

void SiteListEditor::openSelected() {
    if (m_selected < 0)
        return;
    // A refused address is only logged, as the old program said nothing.
    const Result opened = openAddress(m_sites.address(m_selected));
    // Of the refusals, only an address that is too long is shown in a warning.
    if (!opened && opened.failure().kind == Failure::Kind::AddressTooLong)
        userDialogs().get().message(m_dialogOwner, failureText(opened.failure()),
                                    UserDialogs::Icon::Warning);
}

std::optional<QString> SiteListEditor::listTip() const {
    if (m_selected < 0)
        return std::nullopt;
    return m_sites.name(m_selected) + QStringLiteral(" ： ") + m_sites.address(m_selected);
}

void SiteListEditor::save() {
    // SaveList refuses while the list is unreadable, so a delete or modify cannot overwrite a file
    // that failed to load; that refusal is shown like any other failed save.
    const Result saved = m_sites.SaveList();
    if (!saved) {
        const QString text = QStringLiteral("无法保存站点列表 %1：%2")
                                 .arg(m_sites.path(), failureText(saved.failure(), m_sites.path()));
        qCInfo(lcSites) << "told:" << text;
        userDialogs().get().message(m_dialogOwner, text, UserDialogs::Icon::Warning);
    }
}

} // namespace belvor
