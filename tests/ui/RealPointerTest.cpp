#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The program on a real X server (Xvfb), worked with a real pointer
// (xdotool): it starts on scaled desktops, its windows carry their captions
// unchanged, and a click on the open button brings up the open dialog.
class RealPointerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void startsOnScaledDesktops_data();
    void startsOnScaledDesktops();
    void largeFontsEndAfterTheMessage();
    void openButtonOpensTheOpenDialog();
    void onlyTheMainWindowOnTheTaskbar();

private:
    QString xdotool(const QStringList& args, int timeoutMs = 20000);
    QString findWindow(const QString& title);
    // Starts the built program with these variables added to the test's
    // environment.
    bool startProgram(const QStringList& variables = {});
    // Moves the pointer to x, y on `window` (pixels as the program lays them
    // out, times `scale`) and clicks.
    void clickAt(const QString& window, int x, int y, double scale = 1);

    QProcess m_server;
    QProcess m_program;
    QProcessEnvironment m_env;
};

void RealPointerTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    for (const char* tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

    // Xvfb picks a free display and writes its number once it takes clients.
    // The screen holds the main window at 200 % with the site list beside it.
    m_server.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", "2400x1400x24", "-nolisten", "tcp"});
    QVERIFY(m_server.waitForStarted());
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    QVERIFY2(number.trimmed().toInt() > 0 || number.trimmed() == "0", number.constData());

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("DISPLAY"),
                 QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), QDir::tempPath());
}

void RealPointerTest::cleanup() {
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

void RealPointerTest::cleanupTestCase() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished();
    }
}

QString RealPointerTest::xdotool(const QStringList& args, int timeoutMs) {
    QProcess tool;
    tool.setProcessEnvironment(m_env);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString RealPointerTest::findWindow(const QString& title) {
    // --sync waits until such a window exists; the test's clock bounds it.
    return xdotool({"search", "--sync", "--onlyvisible", "--name", title}).section('\n', 0, 0);
}

bool RealPointerTest::startProgram(const QStringList& variables) {
    const QString program = QString::fromLocal8Bit(qgetenv("BELVOR_PROGRAM"));
    if (!QFileInfo(program).isExecutable())
        return false;
    QProcessEnvironment env = m_env;
    for (const QString& pair : variables)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(program, {});
    return m_program.waitForStarted();
}

void RealPointerTest::clickAt(const QString& window, int x, int y, double scale) {
    xdotool({"mousemove", "--window", window, "--sync", QString::number(qRound(x * scale)),
             QString::number(qRound(y * scale))});
    xdotool({"click", "1"});
}

// A scaled desktop is no large-font display: the main window shows, scaled
// whole, under its own caption; so do the settings dialog and an input box.
void RealPointerTest::startsOnScaledDesktops_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << QString() << 1.0;
    QTest::newRow("125 %") << "QT_SCALE_FACTOR=1.25" << 1.25;
    QTest::newRow("200 %") << "QT_SCALE_FACTOR=2" << 2.0;
    QTest::newRow("200 %, Plasma's way") << "QT_SCREEN_SCALE_FACTORS=2" << 2.0;
}

void RealPointerTest::startsOnScaledDesktops() {
    QFETCH(QString, variable);
    QFETCH(double, scale);
    QVERIFY(startProgram(variable.isEmpty() ? QStringList() : QStringList{variable}));

    const QString main = findWindow(QStringLiteral("^Osmarin Belvor V1\\.01$"));
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QVERIFY(m_program.state() == QProcess::Running);
    const QString geometry = xdotool({"getwindowgeometry", main});
    const QString size = QStringLiteral("%1x%2").arg(qRound(493 * scale)).arg(qRound(236 * scale));
    QVERIFY2(geometry.contains(QStringLiteral("Geometry: ") + size), qPrintable(geometry));

    // The settings button's up picture: 84,199, 42 x 26 on the window.
    clickAt(main, 105, 212, scale);
    QVERIFY2(!findWindow(QStringLiteral("^Belvor Setup$")).isEmpty(), "no settings dialog");

    // The LINK button opens the site list, whose add button asks for a name.
    clickAt(main, 454, 68, scale);
    const QString sites = findWindow(QStringLiteral("^Mp3 网站列表$"));
    QVERIFY2(!sites.isEmpty(), "no site list");
    clickAt(sites, 63, 215, scale);
    QVERIFY2(!findWindow(QStringLiteral("^请输入$")).isEmpty(), "no input box");
}

// Fonts enlarged while Qt's scaling is off still end the program after the
// message.
void RealPointerTest::largeFontsEndAfterTheMessage() {
    QVERIFY(startProgram(
        {QStringLiteral("QT_FONT_DPI=120"), QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")}));
    const QString message = findWindow(QStringLiteral("^Belvor$"));
    QVERIFY2(!message.isEmpty(), "no large-font message");
    QVERIFY(xdotool({"search", "--onlyvisible", "--name", "Osmarin"}).isEmpty());
    xdotool({"key", "--window", message, "Return"});
    QVERIFY(m_program.waitForFinished(20000));
    QCOMPARE(m_program.exitCode(), 0);
}

void RealPointerTest::openButtonOpensTheOpenDialog() {
    QVERIFY(startProgram());

    const QString main = findWindow(QStringLiteral("^Osmarin Belvor V1\\.01$"));
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QVERIFY(xdotool({"search", "--name", "^Open File$"}).isEmpty());

    // The open button's up picture: 395,200, 42 x 26 on the window.
    clickAt(main, 416, 213);
    const QString dialog = findWindow(QStringLiteral("^Open File$"));
    QVERIFY2(!dialog.isEmpty(), "no open dialog after the click");
    QVERIFY(m_program.state() == QProcess::Running);
}

// What panels and window managers read: the main window alone is listed on
// the taskbar; the others skip it and are transient for no window, so that
// minimizing the main window leaves them showing.
void RealPointerTest::onlyTheMainWindowOnTheTaskbar() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty(), "xprop");
    QVERIFY(startProgram());
    const QString main = findWindow(QStringLiteral("^Osmarin Belvor V1\\.01$"));
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    // The links panel's button: 432,32, 45 x 22 on the window.
    clickAt(main, 454, 43);
    const auto properties = [this](const QString& window) {
        QProcess xprop;
        xprop.setProcessEnvironment(m_env);
        xprop.start(QStringLiteral("xprop"),
                    {"-id", window, "_NET_WM_STATE", "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"});
        xprop.waitForFinished(10000);
        return QString::fromLocal8Bit(xprop.readAllStandardOutput());
    };
    const QString mainProperties = properties(main);
    QVERIFY2(!mainProperties.contains(QStringLiteral("SKIP_TASKBAR")), qPrintable(mainProperties));
    for (const QString& title :
         {QStringLiteral("^提示信息窗口$"), QStringLiteral("^程序升级下载站点$")}) {
        const QString window = findWindow(title);
        QVERIFY2(!window.isEmpty(), qPrintable(title));
        const QString found = properties(window);
        QVERIFY2(found.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
                     found.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")) &&
                     found.contains(QStringLiteral("WM_TRANSIENT_FOR:  not found")) &&
                     found.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")),
                 qPrintable(title + u'\n' + found));
    }
}

QTEST_GUILESS_MAIN(RealPointerTest)
#include "RealPointerTest.moc"
