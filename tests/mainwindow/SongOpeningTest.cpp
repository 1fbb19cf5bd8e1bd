#include "FakeSoundOutput.h"
#include "MainWindow.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "TestMedia.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace belvor;
using playertest::flags;

namespace {

const QString kBeforeFile = QStringLiteral("000101011|1");
const QString kPlaying = QStringLiteral("111101011|1");

// File managers offer the paths as plain text too, which a text box would
// take.
void setFileManagerText(QMimeData& data, const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    data.setText(paths.join('\n'));
}

} // namespace

// Files reach the player by drop as by the open dialog, and the dialog
// starts where the last file came from, across runs.
class SongOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void dropPlays();
    void dropRefused_data();
    void dropRefused();
    void lastFolderAcrossRuns();
    void droppedFileIsTheLastFolder();

private:
    // A drag over the window's centre, or over `child` when given: the
    // widget that took it, or null.
    QWidget* dragEnters(const QList<QUrl>& urls, QWidget* child = nullptr);
    void drop(const QList<QUrl>& urls);
    // A new run of the program: a fresh main window and state, the settings
    // folder the same.
    void startRun();

    QTemporaryDir m_dir;
    QString m_settingsDir;
    QString m_song;  // in m_dir/a
    QString m_other; // in m_dir/b, upper-case extension
    playertest::WindowFixture m_player;
};

void SongOpeningTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("a"));
    QVERIFY(QDir(m_dir.path()).mkpath("b"));
    QVERIFY(QDir(m_dir.path()).mkpath("settings"));
    m_settingsDir = m_dir.filePath("settings") + "/";
    m_song = m_dir.filePath("a/song.mp3");
    QVERIFY(testmedia::makeMp3(m_song, 1.0, {"-b", "64"}));
    m_other = m_dir.filePath("b/OTHER.MP2");
    const QString wav = m_dir.filePath("signal.wav");
    QVERIFY(testmedia::makeSignalWav(wav, 1.0));
    QVERIFY(testmedia::twolame(wav, m_other));
}

void SongOpeningTest::cleanup() {
    m_player.tearDown();
}

void SongOpeningTest::startRun() {
    m_player.tearDown();
    m_player.setUp(playertest::WindowFixture::FirstTick::Passed);
    m_player.state.SettingsDir = m_settingsDir;
}

QWidget* SongOpeningTest::dragEnters(const QList<QUrl>& urls, QWidget* child) {
    QWidget* target = child ? child : m_player.window.get();
    QMimeData data;
    data.setUrls(urls);
    setFileManagerText(data, urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    // Delivered as Qt delivers it: to the widget under the pointer, or its
    // first parent that takes drops.
    QWidget* receiver = target;
    while (!receiver->acceptDrops() && receiver->parentWidget())
        receiver = receiver->parentWidget();
    QCoreApplication::sendEvent(receiver, &enter);
    return enter.isAccepted() ? receiver : nullptr;
}

// A drag enters first, as every drop's does: Qt delivers the drop to the
// widget that took the drag.
void SongOpeningTest::drop(const QList<QUrl>& urls) {
    dragEnters(urls);
    QMimeData data;
    data.setUrls(urls);
    setFileManagerText(data, urls);
    QDropEvent event(QPointF(m_player.window->rect().center()), Qt::CopyAction, &data,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_player.window.get(), &event);
}

void SongOpeningTest::dropPlays() {
    startRun();
    QVERIFY(dragEnters({QUrl::fromLocalFile(m_song)}));
    // Over a label, the window takes it all the same.
    QVERIFY(dragEnters({QUrl::fromLocalFile(m_other)},
                       m_player.window->label(PlayerControls::Label::FileName)));
    // Over a frame box too: the box is not typed into.
    QCOMPARE(dragEnters({QUrl::fromLocalFile(m_song)}, m_player.window->startFrameBox()),
             m_player.window.get());
    QCOMPARE(m_player.window->startFrameBox()->text(), QString("0"));
    drop({QUrl::fromLocalFile(m_song)});
    QTRY_COMPARE(m_player.window->controller().playSong(), m_song);
    QCOMPARE(flags(*m_player.window), kPlaying);
    QCOMPARE(m_player.fake->startCount(), 1);
    QCOMPARE(m_player.window->label(PlayerControls::Label::FileName)->text(), QString("SONG.MP3"));

    // A second drop replaces the playing file, as a second open does.
    drop({QUrl::fromLocalFile(m_other)});
    QTRY_COMPARE(m_player.window->controller().playSong(), m_other);
    QCOMPARE(m_player.fake->startCount(), 2);
    QCOMPARE(m_player.window->label(PlayerControls::Label::FileName)->text(), QString("OTHER.MP2"));
    QCOMPARE(m_player.dialogs.openDialogs, 0);
    QVERIFY(m_player.dialogs.messages.isEmpty());
}

void SongOpeningTest::dropRefused_data() {
    QTest::addColumn<QStringList>("files"); // under the test's folder, or addresses
    QTest::newRow("a WAV file") << QStringList{"signal.wav"};
    QTest::newRow("a missing MP3") << QStringList{"a/missing.mp3"};
    QTest::newRow("a folder") << QStringList{"a"};
    QTest::newRow("two MP3 files") << QStringList{"a/song.mp3", "b/OTHER.MP2"};
    QTest::newRow("a web address") << QStringList{"http://example.org/song.mp3"};
    QTest::newRow("nothing") << QStringList{};
}

void SongOpeningTest::dropRefused() {
    QFETCH(QStringList, files);
    startRun();
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << (file.startsWith("http") ? QUrl(file) : QUrl::fromLocalFile(m_dir.filePath(file)));
    QVERIFY(!dragEnters(urls));
    drop(urls);
    QTest::qWait(50);
    QCOMPARE(m_player.window->controller().playSong(), QString());
    QCOMPARE(flags(*m_player.window), kBeforeFile);
    QCOMPARE(m_player.fake->startCount(), 0);
}

void SongOpeningTest::lastFolderAcrossRuns() {
    QFile::remove(m_settingsDir + "LastFolder.txt");
    // First run: nothing kept, the dialog starts at home.
    startRun();
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_song);
    QCOMPARE(m_player.dialogs.openFolders, QStringList{QDir::homePath()});
    // Within the run, the next dialog starts where the file came from.
    m_player.dialogs.openAnswers = {}; // cancelled
    m_player.window->runCommand(PlayerCommand::Open);
    QCOMPARE(m_player.dialogs.openFolders.last(), m_dir.filePath("a"));

    // Second run: the folder was kept.
    startRun();
    playertest::openThroughDialog(*m_player.window, m_player.dialogs, m_other);
    QCOMPARE(m_player.dialogs.openFolders, QStringList{m_dir.filePath("a")});

    // Third run: the folder kept last is gone; home again.
    startRun();
    QVERIFY(QDir(m_dir.filePath("b")).removeRecursively());
    m_player.window->runCommand(PlayerCommand::Open);
    QCOMPARE(m_player.dialogs.openFolders, QStringList{QDir::homePath()});
    QVERIFY(QDir(m_dir.path()).mkpath("b"));
    QVERIFY(testmedia::twolame(m_dir.filePath("signal.wav"), m_other));
}

void SongOpeningTest::droppedFileIsTheLastFolder() {
    startRun();
    drop({QUrl::fromLocalFile(m_other)});
    QTRY_COMPARE(m_player.window->controller().playSong(), m_other);
    startRun();
    m_player.window->runCommand(PlayerCommand::Open);
    QCOMPARE(m_player.dialogs.openFolders, QStringList{m_dir.filePath("b")});
}

QTEST_MAIN(SongOpeningTest)
#include "SongOpeningTest.moc"
