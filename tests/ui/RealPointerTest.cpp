#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The program on a real X server (Xvfb), worked with a real pointer
// (xdotool): a click on the open button brings up the open dialog.
class RealPointerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void openButtonOpensTheOpenDialog();

private:
    QString xdotool(const QStringList& args, int timeoutMs = 20000);
    QString findWindow(const QString& title);

    QProcess m_server;
    QProcess m_program;
    QProcessEnvironment m_env;
};

void RealPointerTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    for (const char* tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

    // Xvfb picks a free display and writes its number once it takes clients.
    m_server.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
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

void RealPointerTest::cleanupTestCase() {
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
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

void RealPointerTest::openButtonOpensTheOpenDialog() {
    const QString program = QString::fromLocal8Bit(qgetenv("BELVOR_PROGRAM"));
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    m_program.setProcessEnvironment(m_env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(program, {});
    QVERIFY(m_program.waitForStarted());

    const QString main = findWindow(QStringLiteral("^Osmarin Belvor V1.01$"));
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QVERIFY(xdotool({"search", "--name", "^Open File$"}).isEmpty());

    // The open button's up picture: 395,200, 42 x 26 on the window.
    xdotool({"mousemove", "--window", main, "--sync", "416", "213"});
    xdotool({"click", "1"});
    const QString dialog = findWindow(QStringLiteral("^Open File$"));
    QVERIFY2(!dialog.isEmpty(), "no open dialog after the click");
    QVERIFY(m_program.state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(RealPointerTest)
#include "RealPointerTest.moc"
