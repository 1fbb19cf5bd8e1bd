// Each window's caption is its own, and each borderless window tells a screen
// reader in Chinese what it is.
#include "ApplicationSetup.h"
#include "ConversionWindow.h"
#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "LinkWindow.h"
#include "MainWindow.h"
#include "ProgramState.h"
#include "SoftupWindow.h"
#include "TipsWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace belvor;

namespace {
// Each window that takes a decoder gets a new one over a FakeSoundOutput, since the unique_ptr is
// given up to that window.
std::unique_ptr<Decoder> silentDecoder() {
    return std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>());
}
} // namespace

// Each data row names a window by its objectName; names() builds or fetches that window, checks
// that name, then compares the title on its native window and the name a screen reader gets.
class WindowNamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void names_data();
    void names();

private:
    QTemporaryDir m_dir;
    ProgramState m_state;
    std::unique_ptr<MainWindow> m_main;
    // The current case's window: either owned by m_main (main and tips windows) or made by the
    // case itself.
    QWidget* m_window = nullptr;
};

void WindowNamesTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The application is set up before any window exists, and AppDir points into the temporary
    // folder before the main window is made from m_state.
    QVERIFY(setUpApplication(*qApp));
    m_state.AppDir = m_dir.path() + u'/';
    m_main = std::make_unique<MainWindow>(silentDecoder(), m_state);
}

void WindowNamesTest::cleanup() {
    // The main window and its tips window stay for the next case.
    if (m_window && m_window != m_main.get() && m_window != &m_main->tipsWindow())
        delete m_window;
    // Reset so that a case failing before it assigns a window cannot delete the previous one
    // again.
    m_window = nullptr;
}

void WindowNamesTest::names_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("main window") << "Belvor"
                                 << "Osmarin Belvor V1.01"
                                 << "Belvor 主窗口";
    QTest::newRow("tips window") << "frmTsl"
                                 << "提示信息窗口"
                                 << "提示信息窗口";
    QTest::newRow("conversion window") << "Towav"
                                       << "转换到 Wav"
                                       << "Mp3 转换到 Wav 窗口";
    QTest::newRow("site list") << "Link"
                               << "Mp3 网站列表"
                               << "Mp3 网站列表";
    QTest::newRow("links panel") << "Softup"
                                 << "程序升级下载站点"
                                 << "程序升级下载站点";
}

void WindowNamesTest::names() {
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QString, accessibleName);
    // The final else takes "Softup" and any other name.
    if (window == QLatin1String("Belvor")) {
        m_window = m_main.get();
    } else if (window == QLatin1String("frmTsl")) {
        m_window = &m_main->tipsWindow();
    } else if (window == QLatin1String("Towav")) {
        m_window =
            new ConversionWindow(silentDecoder(), m_state, m_main.get(), &m_main->tipsWindow());
    } else if (window == QLatin1String("Link")) {
        m_window = LinkWindow::openBeside(m_main.get(), m_dir.filePath(QStringLiteral("x.list")));
    } else {
        m_window = SoftupWindow::openBeside(m_main.get());
    }
    // openBeside can return null; stopping here keeps the calls below off a null window.
    QVERIFY(m_window);
    QCOMPARE(m_window->objectName(), window);
    m_window->show();
    // The native window handle and its title are read only after the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // What reaches the window system unchanged is RealPointerTest's to see.
    QCOMPARE(m_window->windowHandle()->title(), title);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_window);
    // queryAccessibleInterface can return null, so this guards the text() call.
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
}

QTEST_MAIN(WindowNamesTest)
#include "WindowNamesTest.moc"
