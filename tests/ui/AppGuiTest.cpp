#include "QtUserDialogs.h"
#include "ScreenDpi.h"
#include "Startup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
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
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

// Runs this test program as a bare GUI process under the given QT_FONT_DPI
// and reads the DPI it sees; QT_FONT_DPI counts only at application start.
QString dpiSeenWith(const QByteArray& fontDpi) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::fromLatin1(fontDpi));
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

private:
    QTemporaryDir m_dir;
};

void AppGuiTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QApplication::setApplicationDisplayName(QStringLiteral("Belvor"));
}

void AppGuiTest::largeFontDisplayFromEnvironment_data() {
    QTest::addColumn<QByteArray>("fontDpi");
    QTest::addColumn<QString>("seen");
    QTest::newRow("normal fonts") << QByteArray("96") << "96 normal";
    QTest::newRow("large fonts") << QByteArray("120") << "120 large";
}

void AppGuiTest::largeFontDisplayFromEnvironment() {
    QFETCH(QByteArray, fontDpi);
    QFETCH(QString, seen);
    QCOMPARE(dpiSeenWith(fontDpi), seen);
}

void AppGuiTest::message() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    QtUserDialogs().message(nullptr, QStringLiteral("单击“确定”退出程序。"),
                            UserDialogs::Icon::Warning);
    QCOMPARE(title, QStringLiteral("Belvor"));
    QCOMPARE(text, QStringLiteral("单击“确定”退出程序。"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void AppGuiTest::question() {
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        answerNextDialog([button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Warning);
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
    QString shownTitle, shownDefault;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownDefault = box->textValue();
        box->setTextValue(QStringLiteral("typed"));
        accept ? box->accept() : box->reject();
    });
    QCOMPARE(QtUserDialogs().input(nullptr, QStringLiteral("?"), title, QStringLiteral("old")),
             answer);
    QCOMPARE(shownTitle, expectedTitle);
    QCOMPARE(shownDefault, QStringLiteral("old"));
}

// The filter must take MP3 and MP2 files in any letter case, even where a
// desktop's file chooser matches patterns with regard to case.
void AppGuiTest::openFile() {
    const QString loud = m_dir.filePath(QStringLiteral("LOUD.MP3"));
    QString title;
    QStringList filters;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        filters = box->nameFilters();
        box->selectFile(loud);
        static_cast<QDialog*>(box)->accept();
    });
    QFile file(loud);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(QtUserDialogs().openFile(nullptr), loud);
    QCOMPARE(title, QStringLiteral("Open File"));
    QCOMPARE(filters.size(), 1);
    QVERIFY(filters.first().startsWith(QStringLiteral("Mp3 or Mp2 (")));

    const QString patterns = filters.first().section(u'(', 1).chopped(1);
    const auto matches = [&](const QString& name) {
        for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    for (const char* name : {"a.mp3", "A.MP3", "b.Mp2", "c.mP3", "d.MP2"})
        QVERIFY2(matches(QString::fromLatin1(name)), name);
    for (const char* name : {"a.mp4", "a.wav", "mp3", "a.mp3.txt"})
        QVERIFY2(!matches(QString::fromLatin1(name)), name);
}

void AppGuiTest::openFileCancelled() {
    answerNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(QtUserDialogs().openFile(nullptr), QString());
}

void AppGuiTest::folder() {
    QString title;
    answerNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        // Choosing a folder is opening it and pressing Choose: no file name
        // typed, so no race with the dialog's file list loading.
        box->setDirectory(m_dir.path());
        static_cast<QDialog*>(box)->accept();
    });
    QCOMPARE(QtUserDialogs().folder(nullptr, QStringLiteral("选择驱动器或文件夹: ")), m_dir.path());
    QCOMPARE(title, QStringLiteral("选择驱动器或文件夹: "));

    answerNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(QtUserDialogs().folder(nullptr, QStringLiteral("t")), QString());
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("BELVOR_PRINT_DPI")) {
        QGuiApplication app(argc, argv);
        const qreal dpi = screenLogicalDpi();
        std::printf("%g %s\n", dpi, largeFontDisplay(dpi) ? "large" : "normal");
        return 0;
    }
    QApplication app(argc, argv);
    AppGuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppGuiTest.moc"
