#include "ApplicationSetup.h"
#include "QtUserDialogs.h"
#include "ScreenDpi.h"
#include "Startup.h"

// Qt's own measure of its picture cache, kept for tests.
#define Q_TEST_QPIXMAPCACHE

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace belvor;

namespace {

// Answers the next modal dialog the way a person would, once it shows.
void answerNextDialog(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer->stop();
            answer(dialog);
            // Only now: an answer may wait, and waiting deletes what is
            // marked for deletion, this very slot with it.
            timer->deleteLater();
        }
    });
    timer->start();
}

// A button's words without its mnemonic: "是(&Y)" reads 是.
QString words(const QAbstractButton* button) {
    QString text = button ? button->text() : QStringLiteral("<none>");
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
}

// Runs this test program as a bare GUI process with one more environment
// variable and reads the DPI it sees; such variables count only at
// application start.
QString dpiSeenWith(const QStringList& variables) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : variables)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BELVOR_PRINT_DPI"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return QStringLiteral("<failed>");
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

} // namespace

class AppGuiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void largeFontDisplayFromEnvironment_data();
    void largeFontDisplayFromEnvironment();
    void message();
    void question();
    void input_data();
    void input();
    void openFile();
    void openFileCancelled();
    void folder();
    void closedDialogKeepsNoPictures_data();
    void closedDialogKeepsNoPictures();

private:
    QTemporaryDir m_dir;
};

// The dialogs run as in the program: its name, Qt's Chinese words.
void AppGuiTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY2(setUpApplication(*qApp), "qtbase_zh_CN.qm missing");
}

// A scaled desktop is no large-font display: Qt scales the whole layout and
// reports the normal logical DPI; Qt 6 scales a raised font DPI alike. Only
// fonts enlarged with Qt's scaling switched off misfit the layout.
void AppGuiTest::largeFontDisplayFromEnvironment_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("seen");
    QTest::newRow("normal fonts") << QStringList{"QT_FONT_DPI=96"} << "96 normal";
    QTest::newRow("scaled to 200 %") << QStringList{"QT_SCALE_FACTOR=2"} << "96 normal";
    QTest::newRow("scaled to 125 %") << QStringList{"QT_SCALE_FACTOR=1.25"} << "96 normal";
    QTest::newRow("scaled to 150 %, Plasma's way")
        << QStringList{"QT_SCREEN_SCALE_FACTORS=1.5"} << "96 normal";
    QTest::newRow("font DPI 120, scaled") << QStringList{"QT_FONT_DPI=120"} << "96 normal";
    QTest::newRow("font DPI 120, not scaled")
        << QStringList{"QT_FONT_DPI=120", "QT_ENABLE_HIGHDPI_SCALING=0"} << "120 large";
}

void AppGuiTest::largeFontDisplayFromEnvironment() {
    QFETCH(QStringList, variables);
    QFETCH(QString, seen);
    QCOMPARE(dpiSeenWith(variables), seen);
}

void AppGuiTest::message() {
    QString title, text, ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        ok = words(box->button(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    QtUserDialogs().message(nullptr, QStringLiteral("单击“确定”退出程序。"),
                            UserDialogs::Icon::Warning);
    QCOMPARE(title, QStringLiteral("Belvor"));
    QCOMPARE(text, QStringLiteral("单击“确定”退出程序。"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(ok, QStringLiteral("确定")); // the button the text names
}

void AppGuiTest::question() {
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        answerNextDialog([button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(words(box->button(QMessageBox::Yes)), QStringLiteral("是"));
            QCOMPARE(words(box->button(QMessageBox::No)), QStringLiteral("否"));
            box->button(button)->click();
        });
        const UserDialogs::Answer answer =
            QtUserDialogs().question(nullptr, QStringLiteral("删除?"));
        QCOMPARE(answer,
                 button == QMessageBox::Yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
    }
}

void AppGuiTest::input_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ok with title")
        << QStringLiteral("名称") << true << QStringLiteral("名称") << QStringLiteral("typed");
    QTest::newRow("ok without title")
        << QString() << true << QStringLiteral("Belvor") << QStringLiteral("typed");
    QTest::newRow("cancel answers empty")
        << QString() << false << QStringLiteral("Belvor") << QString();
}

void AppGuiTest::input() {
    QFETCH(QString, title);
    QFETCH(bool, accept);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, answer);
    QString shownTitle, shownDefault, ok, cancel;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownDefault = box->textValue();
        const auto* buttons = box->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        ok = words(buttons->button(QDialogButtonBox::Ok));
        cancel = words(buttons->button(QDialogButtonBox::Cancel));
        box->setTextValue(QStringLiteral("typed"));
        accept ? box->accept() : box->reject();
    });
    QCOMPARE(QtUserDialogs().input(nullptr, QStringLiteral("?"), title, QStringLiteral("old")),
             answer);
    QCOMPARE(shownTitle, expectedTitle);
    QCOMPARE(shownDefault, QStringLiteral("old"));
    QCOMPARE(ok, QStringLiteral("确定"));
    QCOMPARE(cancel, QStringLiteral("取消"));
}

// The filter reads as the person expects and takes MP3 and MP2 files in any
// letter case; the dialog speaks Chinese.
void AppGuiTest::openFile() {
    const QDir songs(m_dir.filePath(QStringLiteral("songs")));
    QVERIFY(songs.mkpath(QStringLiteral(".")));
    for (const char* name :
         {"a.mp3", "LOUD.MP3", "b.Mp2", "c.mP3", "d.MP2", "e.mp4", "f.wav", "mp3", "g.mp3.txt"}) {
        QFile file(songs.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString loud = songs.filePath(QStringLiteral("LOUD.MP3"));
    QString title, lookIn, startFolder;
    QStringList filters;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        filters = box->nameFilters();
        startFolder = box->directory().absolutePath();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        box->selectFile(loud);
        static_cast<QDialog*>(box)->accept();
    });
    QCOMPARE(QtUserDialogs().openFile(nullptr, songs.path()), loud);
    QCOMPARE(startFolder, songs.absolutePath());
    QCOMPARE(title, QStringLiteral("Open File"));
    QCOMPARE(filters, QStringList{QStringLiteral("Mp3 or Mp2 (*.mp3 *.mp2)")});
    QCOMPARE(lookIn, QStringLiteral("查找范围：")); // Qt's own word for "Look in:"

    // What the dialog lists in that folder, its types and dates in Chinese.
    QVERIFY(songs.mkpath(QStringLiteral("专辑")));
    QStringList listed;
    QMap<QString, QStringList> columns; // name: type, date
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        const auto* view = box->findChild<QListView*>(QStringLiteral("listView"));
        const auto* model = box->findChild<QFileSystemModel*>();
        if (view && model) {
            // The model reads the folder on a thread of its own.
            // Nothing listed in time fails the comparison below.
            (void)QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000);
            QTest::qWait(200);
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QString name = model->index(row, 0, view->rootIndex()).data().toString();
                listed << name;
                columns[name] =
                    QStringList{model->index(row, 2, view->rootIndex()).data().toString(),
                                model->index(row, 3, view->rootIndex()).data().toString()};
            }
        }
        static_cast<QDialog*>(box)->reject();
    });
    QCOMPARE(QtUserDialogs().openFile(nullptr, songs.path()), QString());
    listed.sort();
    QCOMPARE(listed, (QStringList{"LOUD.MP3", "a.mp3", "b.Mp2", "c.mP3", "d.MP2", "专辑"}));
    QCOMPARE(columns.value(QStringLiteral("专辑")).value(0), QStringLiteral("文件夹"));
    QCOMPARE(columns.value(QStringLiteral("a.mp3")).value(0), QStringLiteral("MP3 音频"));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QCOMPARE(columns.value(QStringLiteral("a.mp3")).value(1),
             chinese.toString(QFileInfo(songs.filePath(QStringLiteral("a.mp3"))).lastModified(),
                              QLocale::ShortFormat));
}

void AppGuiTest::openFileCancelled() {
    answerNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(QtUserDialogs().openFile(nullptr, QDir::homePath()), QString());
}

void AppGuiTest::folder() {
    QString title, start;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        start = box->directory().absolutePath();
        // Choosing a folder is opening it and pressing Choose: no file name
        // typed, so no race with the dialog's file list loading.
        box->setDirectory(m_dir.path());
        static_cast<QDialog*>(box)->accept();
    });
    QCOMPARE(QtUserDialogs().folder(nullptr, QStringLiteral("选择驱动器或文件夹: ")), m_dir.path());
    QCOMPARE(title, QStringLiteral("选择驱动器或文件夹: "));
    QCOMPARE(start, QDir::homePath());

    answerNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(QtUserDialogs().folder(nullptr, QStringLiteral("t")), QString());
}

// Each dialog's icons are new objects, and Qt files their pictures in its
// picture cache under them: a closed dialog must not leave them there, or
// every open adds to the program's memory.
void AppGuiTest::closedDialogKeepsNoPictures_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* dialog : {"message", "question", "input", "openFile", "folder"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

void AppGuiTest::closedDialogKeepsNoPictures() {
    QFETCH(QString, dialog);
    QPixmapCache::clear();
    int whileShown = 0;
    answerNextDialog([&](QWidget* shown) {
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        if (QTest::qWaitFor([] { return QPixmapCache::totalUsed() > 0; }, 2000))
            whileShown = QPixmapCache::totalUsed();
        qobject_cast<QDialog*>(shown)->reject();
    });
    QtUserDialogs dialogs;
    const QMap<QString, std::function<void()>> open{
        {"message",
         [&] { dialogs.message(nullptr, QStringLiteral("!"), UserDialogs::Icon::Warning); }},
        {"question", [&] { dialogs.question(nullptr, QStringLiteral("?")); }},
        {"input", [&] { dialogs.input(nullptr, QStringLiteral("?"), {}, {}); }},
        {"openFile", [&] { dialogs.openFile(nullptr, m_dir.path()); }},
        {"folder", [&] { dialogs.folder(nullptr, QStringLiteral("t")); }},
    };
    open.value(dialog)();
    QVERIFY2(whileShown > 0, "the dialog drew nothing into the picture cache");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QPixmapCache::totalUsed(), 0);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("BELVOR_PRINT_DPI")) {
        QGuiApplication app(argc, argv);
        const qreal dpi = screenLogicalDpi();
        std::printf("%g %s\n", dpi, largeFontDisplay(dpi) ? "large" : "normal");
        return 0;
    }
    ChineseDates dates;
    QApplication app(argc, argv);
    dates.restore();
    AppGuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppGuiTest.moc"
