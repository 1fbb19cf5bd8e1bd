/*
 * Checks SiteListEditor, which keeps a list file of alternating name and address lines, and
 * LinkWindow, which shows that list. Each test gets a fresh temporary folder and a new StandIns,
 * whose scripted dialogs answer every prompt and question and whose opener records each URL. The
 * editor tests compare the file's exact bytes after each command: lines end in CR LF, added text
 * is in GBK, and a file is left alone when nothing changed. The window tests send mouse and key
 * input to the named controls and check that the window follows the same logic.
 */
#include "SiteListEditor.h"
#include "InTheWay.h"
#include "LinkWindow.h"
#include "ListFiles.h"
#include "Pointer.h"
#include "SiteFakes.h"
#include "Twips.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <optional>

using belvor::LinkWindow;
using belvor::SiteListEditor;
using belvor::twipsRect;
using belvor::UserDialogs;
using namespace listfiles;

namespace {

// Three sites as six CR LF lines, each name followed by its address.
const QByteArray ThreeSites = crlfLines({"Alpha", "http://alpha.example/", "Beta",
                                         "www.beta.example", "Gamma", "ftp://gamma.example/"});

// Builds the address prompt with the entered name between the fixed text on either side.
QString addressPrompt(const QString& name) {
    return QStringLiteral("请输入“ ") + name + QStringLiteral(" ”地址");
}

} // namespace

class SiteListEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // emplace destroys the previous folder and makes a new one, so every test starts without a
        // list file.
        m_list.emplace();
        QVERIFY(m_list->dir.isValid());
        m_fakes = std::make_unique<StandIns>();
    }
    void cleanup() { m_fakes.reset(); }

    void addAsksForNameThenAddress_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("questionsAsked");
        QTest::addColumn<bool>("added");
        QTest::newRow("both given") << QStringList{"Delta", "delta.example"} << 2 << true;
        QTest::newRow("Chinese name") << QStringList{"音乐之家", "music.example"} << 2 << true;
        // An empty scripted answer stands for a cancelled box; a cancelled name means the address
        // is never asked for.
        QTest::newRow("name cancelled") << QStringList{""} << 1 << false;
        QTest::newRow("address cancelled") << QStringList{"Delta", ""} << 2 << false;
    }
    void addAsksForNameThenAddress() {
        QFETCH(QStringList, answers);
        QFETCH(int, questionsAsked);
        QFETCH(bool, added);
        QVERIFY(writeFile(m_list->path, ThreeSites));
        SiteListEditor editor(m_list->path, nullptr);
        editor.select(1);
        m_fakes->dialogs.inputAnswers = answers;
        editor.add();

        auto& inputs = m_fakes->dialogs.inputs;
        QCOMPARE(inputs.size(), questionsAsked);
        QCOMPARE(inputs[0].prompt, QStringLiteral("请输入Mp3站点名称："));
        for (const auto& input : inputs) {
            QCOMPARE(input.title, QStringLiteral("请输入"));
            QCOMPARE(input.defaultText, QString());
        }
        if (questionsAsked == 2)
            QCOMPARE(inputs[1].prompt, addressPrompt(answers[0]));
        // Adding neither changes the selected row nor turns off the entry buttons.
        QCOMPARE(editor.selected(), 1); // an add leaves the selection alone
        QVERIFY(editor.entryCommandsEnabled());

        if (!added) {
            QCOMPARE(editor.sites().count(), 3);
            // A cancelled add leaves the file's bytes exactly as written.
            QCOMPARE(readFile(m_list->path), ThreeSites);
            return;
        }
        QCOMPARE(editor.sites().count(), 4);
        QCOMPARE(editor.sites().name(3), answers[0]);
        QCOMPARE(editor.sites().address(3), answers[1]);
        // The new pair is added after the old lines without changing them, with each value turned
        // into GBK by the system's iconv and ended with CR LF.
        QCOMPARE(readFile(m_list->path),
                 ThreeSites + crlfLines({gbk(answers[0]), gbk(answers[1])}));
    }

    void cancelledAddWritesNoFile() {
        SiteListEditor editor(m_list->path, nullptr);
        // With no scripted answers the name box is cancelled, so only one question is asked.
        editor.add();
        QCOMPARE(m_fakes->dialogs.inputs.size(), 1);
        // A cancelled add on a missing list never creates the file.
        QVERIFY(!QFileInfo::exists(m_list->path));
    }

    void deleteAsksAndRewritesEitherWay_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deleteAsksAndRewritesEitherWay() {
        QFETCH(bool, yes);
        // LF line ends: the rewrite after either answer shows as CR LF.
        QByteArray lfFile = ThreeSites;
        // The file is written with LF line ends, so the CR LF ends checked afterwards can only
        // come from a rewrite.
        lfFile.replace("\r\n", "\n");
        QVERIFY(writeFile(m_list->path, lfFile));
        SiteListEditor editor(m_list->path, nullptr);
        editor.select(1);
        QVERIFY(editor.entryCommandsEnabled());
        m_fakes->dialogs.defaultAnswer = yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No;
        editor.removeSelected();

        QCOMPARE(m_fakes->dialogs.questions,
                 QStringList{QStringLiteral("删除“Beta   www.beta.example”吗？")});
        // Either answer turns the entry buttons off.
        QVERIFY(!editor.entryCommandsEnabled());
        if (yes) {
            QCOMPARE(editor.selected(), -1);
            QCOMPARE(readFile(m_list->path), crlfLines({"Alpha", "http://alpha.example/", "Gamma",
                                                        "ftp://gamma.example/"}));
        } else {
            QCOMPARE(editor.selected(), 1); // still selected, buttons off
            // Even after No the file is written again: the LF input comes back with CR LF line
            // ends.
            QCOMPARE(readFile(m_list->path), ThreeSites);
        }
    }

    void deleteWithoutSelectionDoesNothing() {
        QVERIFY(writeFile(m_list->path, ThreeSites));
        SiteListEditor editor(m_list->path, nullptr);
        editor.removeSelected();
        // With nothing selected no question is asked and the list keeps its three sites.
        QVERIFY(m_fakes->dialogs.questions.isEmpty());
        QCOMPARE(editor.sites().count(), 3);
    }

    // Both boxes are always asked; a cancelled one keeps its value, and a
    // change is saved at once.
    void modifyAsksBothAndSaves_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("both changed") << QStringList{"Beta2", "beta2.example"}
                                      << QStringLiteral("Beta2") << QStringLiteral("beta2.example");
        // A cancelled name keeps "Beta", so the address prompt still names Beta while the new
        // address is stored.
        QTest::newRow("name cancelled")
            << QStringList{"", "beta2.example"} << QStringLiteral("Beta")
            << QStringLiteral("beta2.example");
        // A cancelled address keeps the old one while the new name is kept.
        QTest::newRow("address cancelled") << QStringList{"贝塔", ""} << QStringLiteral("贝塔")
                                           << QStringLiteral("www.beta.example");
        QTest::newRow("both cancelled")
            << QStringList{"", ""} << QStringLiteral("Beta") << QStringLiteral("www.beta.example");
    }
    void modifyAsksBothAndSaves() {
        QFETCH(QStringList, answers);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QByteArray lfFile = ThreeSites;
        lfFile.replace("\r\n", "\n");
        QVERIFY(writeFile(m_list->path, lfFile));
        SiteListEditor editor(m_list->path, nullptr);
        editor.select(1);
        m_fakes->dialogs.inputAnswers = answers;
        editor.modifySelected();

        const auto& inputs = m_fakes->dialogs.inputs;
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs[0].prompt, QStringLiteral("请输入Mp3站点名称："));
        QCOMPARE(inputs[0].defaultText, QStringLiteral("Beta"));
        // The second prompt uses the name as it stands after the first box, so "贝塔" in the third
        // row.
        QCOMPARE(inputs[1].prompt, addressPrompt(name)); // the name as it now stands
        QCOMPARE(inputs[1].defaultText, QStringLiteral("www.beta.example"));
        QCOMPARE(editor.sites().name(1), name);
        QCOMPARE(editor.sites().address(1), address);
        QVERIFY(editor.entryCommandsEnabled());

        // What the next opening of the window reads.
        SiteListEditor reopened(m_list->path, nullptr);
        QCOMPARE(reopened.sites().name(1), name);
        QCOMPARE(reopened.sites().address(1), address);
        if (answers == QStringList{"", ""})
            QCOMPARE(readFile(m_list->path), lfFile); // nothing changed, nothing written
    }

    void selectShowsTheAddress() {
        // An odd number of lines leaves the last name, "Lone", with no address.
        QVERIFY(writeFile(m_list->path, crlfLines({"Alpha", "alpha.example", "Lone"})));
        SiteListEditor editor(m_list->path, nullptr);
        // Before anything is selected there is no list tip at all, as opposed to an empty one.
        QCOMPARE(editor.listTip(), std::nullopt);
        QVERIFY(!editor.entryCommandsEnabled());
        editor.select(0);
        QCOMPARE(editor.listToolTip(), QStringLiteral("alpha.example"));
        // The list tip is the name, the separator " ： ", then the address.
        QCOMPARE(editor.listTip(), QStringLiteral("Alpha ： alpha.example"));
        editor.select(1); // the entry of an odd file has no address
        QCOMPARE(editor.listToolTip(), QString());
        QCOMPARE(editor.listTip(), QStringLiteral("Lone ： "));
        QVERIFY(editor.entryCommandsEnabled());
    }

    void opensOnlyWebAndMailAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("http") << "http://alpha.example/"
                              << "http://alpha.example/";
        QTest::newRow("https") << "https://alpha.example/x?y=1"
                               << "https://alpha.example/x?y=1";
        QTest::newRow("ftp") << "ftp://gamma.example/"
                             << "ftp://gamma.example/";
        QTest::newRow("mailto") << "mailto:someone@alpha.example"
                                << "mailto:someone@alpha.example";
        QTest::newRow("no scheme") << "www.beta.example"
                                   << "http://www.beta.example";
        // Files, local program paths, text with shell characters, script URLs and empty addresses
        // are never opened.
        QTest::newRow("a file") << "file:///etc/passwd"
                                << "";
        QTest::newRow("a program") << "/usr/bin/xterm"
                                   << "";
        QTest::newRow("shell text") << "x.example; rm -rf ~"
                                    << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void opensOnlyWebAndMailAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QVERIFY(writeFile(m_list->path, crlfLines({"Site", address.toUtf8()})));
        SiteListEditor editor(m_list->path, nullptr);
        // Opening with nothing selected does nothing; the real check comes after selecting entry
        // 0.
        editor.openSelected(); // nothing selected: nothing opened
        QVERIFY(m_fakes->opener.opened.isEmpty());
        editor.select(0);
        editor.openSelected();
        if (opened.isEmpty())
            QVERIFY(m_fakes->opener.opened.isEmpty());
        else
            QCOMPARE(m_fakes->opener.opened, QList<QUrl>{QUrl(opened)});
    }

    void notesAndFailedSavesAreShown() {
        // The folder "gone" does not exist, so saving the list there fails.
        const QString path = m_list->dir.filePath(QStringLiteral("gone/NetMp3.list"));
        SiteListEditor editor(path, nullptr);
        editor.showNotes();
        m_fakes->dialogs.inputAnswers = {QStringLiteral("Delta"), QStringLiteral("delta.example")};
        editor.add();

        const auto& messages = m_fakes->dialogs.messages;
        QCOMPARE(messages.size(), 2);
        // The notes come first, with a Warning icon.
        QCOMPARE(messages[0].text, SiteListEditor::NotesText);
        QCOMPARE(messages[0].icon, UserDialogs::Icon::Warning);
        QVERIFY2(messages[1].text.contains(path), qPrintable(messages[1].text));
        // The save failure message names the path and says more besides, more than ten extra
        // characters.
        QVERIFY(messages[1].text.size() > path.size() + 10); // and the reason
        QVERIFY(!QFileInfo::exists(path));
    }

    // A list file that is there but cannot be read is named when the window
    // opens and at every add, which asks nothing and leaves the file alone;
    // once the file can be read, the add reads it and keeps its entries.
    void unreadableListIsNamedAndNotEdited_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<QString>("reason"); // what the message says of it
        QTest::newRow("an oversized file") << "oversized" << QStringLiteral("文件太大，未读取");
        QTest::newRow("a folder") << "folder" << QStringLiteral("这不是普通文件");
        QTest::newRow("a pipe") << "fifo" << QStringLiteral("这不是普通文件");
    }
    void unreadableListIsNamedAndNotEdited() {
        QFETCH(QString, inPlace);
        QFETCH(QString, reason);
        if (inPlace == u"oversized") {
            QByteArray many;
            // Adds name and address pairs until the file is at least 5,900,000 bytes, enough for
            // the editor to refuse to read it.
            for (int i = 0; many.size() < 5'900'000; ++i)
                many += crlfLines({"site " + QByteArray::number(i), "www.site.example"});
            QVERIFY(writeFile(m_list->path, many));
        } else {
            // Puts a folder or a named pipe at the list's path, as given by the data row.
            QVERIFY(testsupport::putInTheWay(m_list->path, inPlace));
        }
        // A snapshot of the node at the path, compared later to show that the editor never touched
        // it.
        const auto before = testsupport::nodeAt(m_list->path);
        QVERIFY(before);

        SiteListEditor editor(m_list->path, nullptr);
        const auto& messages = m_fakes->dialogs.messages;
        // Only opening the editor already gives one Warning message that names the path, the fixed
        // words and the row's reason.
        QCOMPARE(messages.size(), 1);
        const QString told = messages[0].text;
        QVERIFY2(told.contains(m_list->path) && told.contains(QStringLiteral("无法读取")) &&
                     told.contains(reason),
                 qPrintable(told));
        QCOMPARE(messages[0].icon, UserDialogs::Icon::Warning);
        // Nothing is loaded from a file it cannot read.
        QCOMPARE(editor.sites().count(), 0);

        m_fakes->dialogs.inputAnswers = {QStringLiteral("Delta"), QStringLiteral("delta.example")};
        editor.add();
        // The add asks no question, so the scripted Delta answers stay unused for the later add.
        QVERIFY(m_fakes->dialogs.inputs.isEmpty());
        QCOMPARE(messages.size(), 2);
        // The add repeats the same message word for word, and the node at the path is unchanged.
        QCOMPARE(messages[1].text, told);
        QVERIFY(testsupport::nodeAt(m_list->path) == before);

        if (inPlace == u"folder")
            QVERIFY(QDir(m_list->path).removeRecursively());
        else
            QVERIFY(QFile::remove(m_list->path));
        // A readable list file now takes the unreadable one's place at the same path.
        QVERIFY(writeFile(m_list->path, ThreeSites));
        editor.add();
        // No new message: this add reads the file and then asks both questions.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(m_fakes->dialogs.inputs.size(), 2);
        // The three sites read in and Delta make four, and Delta's pair is added after the file's
        // own lines.
        QCOMPARE(editor.sites().count(), 4);
        QCOMPARE(readFile(m_list->path), ThreeSites + crlfLines({"Delta", "delta.example"}));
    }

    // The window over the same logic: its controls, and what a person's
    // mouse does to them.
    void windowHasItsControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("enabled");
        // The list file does not exist here; the window still builds every control.
        QTest::newRow("List1") << "List1" << twipsRect(120, 930, 1680, 2010) << ""
                               << "" << true;
        QTest::newRow("List2") << "List2" << twipsRect(255, 5925, 1845, 780) << ""
                               << "" << true;
        QTest::newRow("Command1") << "Command1" << twipsRect(150, 3075, 1600, 315) << "加入新站点"
                                  << "加入新站点" << true;
        // Delete and modify start disabled because nothing is selected yet.
        QTest::newRow("Command2") << "Command2" << twipsRect(150, 3375, 1600, 315) << "删除站点"
                                  << "删除站点" << false;
        QTest::newRow("Command3") << "Command3" << twipsRect(150, 3675, 1600, 315) << "修改站点"
                                  << "修改站点" << false;
        // Command4 has a caption but no tool tip.
        QTest::newRow("Command4") << "Command4" << twipsRect(150, 3975, 1605, 315) << "注意事项"
                                  << "" << true;
        QTest::newRow("Label1") << "Label1" << twipsRect(1680, 75, 165, 165) << ""
                                << "" << true;
    }
    void windowHasItsControls() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(bool, enabled);
        LinkWindow window(m_list->path);
        QCOMPARE(window.objectName(), QStringLiteral("Link"));
        QCOMPARE(window.size(), twipsRect(0, 0, 1905, 4500).size());
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->toolTip(), toolTip);
        QCOMPARE(control->isEnabled(), enabled);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
    }

    // The list the program ships shows every name whole, with no horizontal
    // scroll bar.
    void shippedNamesFitTheList() {
        // BELVOR_SOURCE_DIR is the source folder's path, given at build time, which holds the list
        // the program ships.
        QVERIFY(QFile::copy(QStringLiteral(BELVOR_SOURCE_DIR "/data/NetMp3.list"), m_list->path));
        LinkWindow window(m_list->path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        QVERIFY(list);
        QVERIFY(list->count() >= 5);
        // Runs the item layout now, so the viewport width and the scroll bar range below are up to
        // date.
        list->doItemsLayout();
        for (int i = 0; i < list->count(); ++i) {
            const int needed = list->fontMetrics().horizontalAdvance(list->item(i)->text());
            // Each name must be narrower than the viewport, or it would not show whole.
            QVERIFY2(needed < list->viewport()->width(), qPrintable(list->item(i)->text()));
        }
        // A horizontal scroll bar with a maximum of 0 means nothing can be scrolled sideways.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    void windowFollowsTheMouse() {
        QVERIFY(writeFile(m_list->path, ThreeSites));
        QPointer<LinkWindow> window = new LinkWindow(m_list->path);
        QString tip; // the tips window's text, as the main window routes it
        connect(window.data(), &belvor::SideWindow::tipWritten, this,
                [&tip](const QString& text) { tip = text; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* names = window->findChild<QListWidget*>(QStringLiteral("List1"));
        auto* addresses = window->findChild<QListWidget*>(QStringLiteral("List2"));
        auto* remove = window->findChild<QPushButton*>(QStringLiteral("Command2"));
        QCOMPARE(names->count(), 3);
        QCOMPARE(addresses->item(2)->text(), QStringLiteral("ftp://gamma.example/"));

        tip = QStringLiteral("before");
        // Moving over the list while nothing is selected writes no tip.
        pointer::direct::move(names->viewport(), QPoint(5, 5)); // nothing selected: tip unchanged
        QCOMPARE(tip, QStringLiteral("before"));

        const QPoint beta = names->visualItemRect(names->item(1)).center();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, beta);
        QVERIFY(remove->isEnabled());
        // Selecting an entry makes the list's tool tip that entry's address.
        QCOMPARE(names->toolTip(), QStringLiteral("www.beta.example"));
        // Over Alpha: the selected entry's text.
        pointer::direct::move(names->viewport(), QPoint(5, 5));
        // The pointer is over Alpha, but the tip shows the selected entry, Beta.
        QCOMPARE(tip, QStringLiteral("Beta ： www.beta.example"));
        QWidget* notes = window->findChild<QWidget*>(QStringLiteral("Command4"));
        pointer::direct::move(notes, QPoint(3, 3));
        QCOMPARE(tip, SiteListEditor::NotesText);
        pointer::direct::move(remove, QPoint(3, 3));
        // Over a button the tip is the button's caption.
        QCOMPARE(tip, QStringLiteral("删除站点"));

        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, beta);
        QCOMPARE(m_fakes->opener.opened, QList<QUrl>{QUrl("http://www.beta.example")});

        m_fakes->dialogs.defaultAnswer = UserDialogs::Answer::Yes;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(names->count(), 2);
        // The address list follows the name list: Gamma's address moves up to row 1.
        QCOMPARE(addresses->item(1)->text(), QStringLiteral("ftp://gamma.example/"));
        // After a confirmed delete no row is current and the delete button turns off.
        QCOMPARE(names->currentRow(), -1);
        QVERIFY(!remove->isEnabled());

        // The keyboard chooses an entry too.
        names->setFocus();
        QTest::keyClick(names, Qt::Key_Down);
        // Key_Down on the list with nothing selected selects a row and turns delete back on.
        QVERIFY(remove->isEnabled());

        // The background drags the window.
        const QPoint before = window->pos();
        pointer::direct::drag(window, QPoint(60, 10), QPoint(40, 25));
        // The window moves by the pointer's offset, (40,25) minus (60,10), which is (-20,15).
        QCOMPARE(window->pos(), before + QPoint(-20, 15));

        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Label1")), Qt::LeftButton);
        QTRY_VERIFY(window.isNull()); // closed and released
    }

    void opensBesideTheMainWindow() {
        QWidget main(nullptr, Qt::FramelessWindowHint);
        main.setGeometry(400, 120, 493, 236);
        QPointer<LinkWindow> first = LinkWindow::openBeside(&main, m_list->path);
        QVERIFY(first->isVisible());
        // The window opens to the left of the main window, 127 pixels left of its left edge: x 400
        // - 127 = 273, and level with its top.
        QCOMPARE(first->frameGeometry().topLeft(), QPoint(400 - 127, 120));
        first->move(10, 10);
        main.move(300, 200);
        // While a window is open, openBeside returns it and places it again beside the main
        // window's new position, x 300 - 127 = 173.
        QCOMPARE(LinkWindow::openBeside(&main, m_list->path),
                 first.data()); // the open one, placed again
        QCOMPARE(first->pos(), QPoint(300 - 127, 200));
        first->close();
        // Closing deletes the window, so the QPointer goes null and the next openBeside has to
        // build a new one.
        QTRY_VERIFY(first.isNull());
        QPointer<LinkWindow> second = LinkWindow::openBeside(&main, m_list->path);
        QVERIFY(second);
        delete second.data();
    }

private:
    // An optional, so that init can destroy the last test's folder and make a new one each time.
    std::optional<listfiles::ListFolder> m_list;
    // Made in init and reset in cleanup, so the fake dialogs and the opener are only in place
    // during one test.
    std::unique_ptr<StandIns> m_fakes;
};

QTEST_MAIN(SiteListEditorTest)
#include "SiteListEditorTest.moc"
