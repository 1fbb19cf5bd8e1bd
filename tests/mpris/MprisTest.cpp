/*
 * Drives the player's media-control service from a separate client connection on a private session
 * bus, and checks each answer against the main window's flags, slider and labels and against the
 * fake sound output. main starts the bus daemon and exports its address before the QApplication
 * exists, so the window's service and the client meet on the same bus. initTestCase connects the
 * client and subscribes to PropertiesChanged and Seeked. init builds a fresh window and service
 * for each test and waits for its name; cleanup tears them down and waits for the name to leave
 * the bus. The two signal slots collect every change into m_changes, m_heard and m_seeks, which
 * the tests read after each call.
 */
#include "AnsiText.h"
#include "Decoder.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "MainWindow.h"
#include "MprisService.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "SelectionSlider.h"
#include "TestMedia.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace belvor;
using playertest::flags;

namespace {

// Bus name, object path and interface names the service must export. call and property address
// every message to m_name, which starts as kName.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.belvor");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The flags (Command1(0..8) | Sder) the window's own buttons leave.
const QString kBeforeFile = QStringLiteral("000101011|1");
const QString kPlaying = QStringLiteral("111101011|1");
const QString kPaused = QStringLiteral("011101011|1");
const QString kStopped = QStringLiteral("101111111|0");

// A session bus of the test's own, started before the application so that
// the program's session bus is this one; stopped when the test ends.
class PrivateBus {
public:
    // Runs the daemon through a shell with its address and pid both printed to standard output.
    // The first line read is taken as the address and the second as the pid.
    bool start() {
        std::FILE* out = popen("dbus-daemon --session --fork --nopidfile --print-address=1 "
                               "--print-pid=1",
                               "r");
        if (!out)
            return false;
        char line[512];
        if (std::fgets(line, sizeof line, out))
            m_address = QByteArray(line).trimmed();
        if (std::fgets(line, sizeof line, out))
            m_pid = QByteArray(line).trimmed().toInt();
        // pclose waits for the shell. The forked daemon keeps running after it, which is why its
        // pid is kept for the destructor.
        pclose(out);
        // A missing line or a pid that is not positive fails the start, and the environment is
        // left untouched so that main reports the failure.
        if (m_address.isEmpty() || m_pid <= 0)
            return false;
        // Setting the variable before QApplication and before any session-bus use makes
        // QDBusConnection::sessionBus() in the window's service connect to this daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        return true;
    }
    // Only a daemon whose pid was read is signalled. With m_pid at 0 nothing is sent, since
    // kill(0, …) would signal the whole process group.
    ~PrivateBus() {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }
    const QByteArray& address() const { return m_address; }

private:
    QByteArray m_address;
    int m_pid = 0;
};

// An ID3v1 tag of the title and artist bytes as they stand.
void appendId3v1(const QString& path, const QByteArray& title, const QByteArray& artist) {
    // Builds the fixed 128-byte ID3v1 block: "TAG" at 0, the title at 3 and the artist at 33, with
    // every other byte zero. Title and artist must each fit in 30 bytes, or they run into the
    // following fields.
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, artist.size(), artist);
    tag[127] = char(255); // no genre
    QFile file(path);
    // QVERIFY and QCOMPARE inside a void helper return only from the helper. The calling test goes
    // on, but the failure is still recorded.
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(tag), 128);
}

// Set by main before qExec so that initTestCase can read the address. It stays valid because the
// bus lives in main's frame for the whole run.
PrivateBus* theBus = nullptr;

} // namespace

// The media controls driven over a private session bus from a connection of
// their own, as a desktop's controls drive them, with the real decoder on a
// fake sound device behind the main window.
class MprisTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Every test starts with a new window and service, and waits until the service's name is on
    // the bus.
    void init() { startWindow(); }
    void cleanup();

    void rootProperties();
    void beforeAFile();
    void openUriPlays();
    void openUriRefusesOtherFiles_data();
    void openUriRefusesOtherFiles();
    void commands_data();
    void commands();
    void followsTheButtons();
    void seek();
    void setPosition();
    void metadataFromTags_data();
    void metadataFromTags();
    void raise();
    void quitEndsTheProgram();
    void takenNameGetsAnInstanceName();
    void programQuitsThroughItsEnd();

public slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void onSeeked(qlonglong position);

private:
    void startWindow();
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& args = {});
    QVariant property(const QString& interface, const QString& name);
    QVariantMap metadata();
    void openAndPlay(const QString& path);
    qint64 frameUs() const;

    QTemporaryDir m_dir;
    QString m_song; // tagged, 5 s
    // An unconnected connection until initTestCase replaces it with the named client connection to
    // the private bus.
    QDBusConnection m_client{QString()};
    // takenNameGetsAnInstanceName sets an instance name here, and cleanup puts kName back once the
    // name has been released.
    QString m_name = kName; // the name the window's service holds
    playertest::WindowFixture m_player;
    // Each PropertiesChanged payload in arrival order. It is cleared for every window, and tests
    // clear it again to count only later changes.
    QList<QVariantMap> m_changes;
    QVariantMap m_heard; // every property as the changes last told it
    // Positions from each Seeked signal, in microseconds.
    QList<qlonglong> m_seeks;
};

void MprisTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_song = m_dir.filePath("Tagged.mp3");
    // The tagged song is made once and shared by the tests; its UTF-16 ID3v2 title is what
    // openUriPlays expects in the first change.
    QVERIFY(testmedia::makeMp3(m_song, 5.0,
                               {"-b", "128", "--id3v2-only", "--id3v2-utf16", "--tt", "夜曲",
                                "--ta", "歌手", "--tl", "专辑"}));
    // Connects by address under the name "client". This connection is separate from the window's
    // session-bus one, so calls travel through the daemon as a desktop's would.
    m_client = QDBusConnection::connectToBus(QString::fromUtf8(theBus->address()), "client");
    QVERIFY2(m_client.isConnected(), qPrintable(m_client.lastError().message()));
    // An empty service matches signals from any sender, so one subscription covers every new
    // window, including one under an instance name.
    QVERIFY(m_client.connect(QString(), kPath, kProperties, "PropertiesChanged", this,
                             SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
    QVERIFY(m_client.connect(QString(), kPath, kPlayer, "Seeked", this, SLOT(onSeeked(qlonglong))));
}

void MprisTest::startWindow() {
    m_player.setUp(playertest::WindowFixture::FirstTick::Passed);
    // JumpFrames is set after setUp. The forward jump at the end of seek depends on it to move the
    // position and send a Seeked signal.
    m_player.state.JumpFrames = 100;
    auto* service = new MprisService(*m_player.window);
    // The name is taken asynchronously, so serviceName stays empty until then. qWaitFor gives
    // false after its default timeout, which fails the test.
    QVERIFY(QTest::qWaitFor([&] { return !service->serviceName().isEmpty(); }));
    QCOMPARE(service->serviceName(), m_name);
    QVERIFY(m_client.interface()->isServiceRegistered(m_name));
    // Anything heard from earlier windows or during registration is dropped, so each test counts
    // from zero.
    m_changes.clear();
    m_heard.clear();
    m_seeks.clear();
}

void MprisTest::cleanup() {
    m_player.tearDown();
    // The window took the service with it, and its name.
    QVERIFY(QTest::qWaitFor([&] { return !m_client.interface()->isServiceRegistered(m_name); }));
    m_name = kName;
    // Removes the counter that quitEndsTheProgram installs. That counter captures a local by
    // reference and would dangle after the test.
    setEndProgramHandler({});
}

void MprisTest::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList&) {
    // Only the Player interface is expected to change; a change on any other interface fails the
    // running test from inside this slot.
    QCOMPARE(interface, kPlayer);
    QVERIFY(!changed.contains("Position")); // never sent: the desktop asks
    m_changes << changed;
    // insert merges the maps, so m_heard keeps the latest value of each property across all
    // changes.
    m_heard.insert(changed);
}

void MprisTest::onSeeked(qlonglong position) {
    m_seeks << position;
}

// Sends asynchronously and spins the event loop while waiting. The service lives in this same
// process, so a blocking call would stop it from answering.
QDBusMessage MprisTest::call(const QString& interface, const QString& method,
                             const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_name, kPath, interface, method);
    message.setArguments(args);
    QDBusPendingCall pending = m_client.asyncCall(message);
    // A missing answer comes back as a Timeout error message, so callers that compare the reply
    // type fail instead of hanging.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }))
        return QDBusMessage::createError(QDBusError::Timeout, "no answer");
    // A command runs on the next turn of the event loop: let it.
    QCoreApplication::processEvents();
    return pending.reply();
}

// Reads one property through Properties.Get and unwraps the variant the reply carries. Any error
// gives an invalid QVariant, so toString and toBool then give empty and false.
QVariant MprisTest::property(const QString& interface, const QString& name) {
    const QDBusMessage reply = call(kProperties, "Get", {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QVariantMap MprisTest::metadata() {
    // Metadata arrives as a D-Bus dictionary argument; qdbus_cast turns it into a QVariantMap
    // whether or not it has already been demarshalled.
    return qdbus_cast<QVariantMap>(property(kPlayer, "Metadata"));
}

// Opens through OpenUri with a file URL, then waits for the controller to report the file and for
// a change carrying its URL. Later steps therefore start from a state the client has already
// heard.
void MprisTest::openAndPlay(const QString& path) {
    const QDBusMessage reply = call(kPlayer, "OpenUri", {QUrl::fromLocalFile(path).toString()});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(m_player.window->controller().playSong(), path);
    QCOMPARE(flags(*m_player.window), kPlaying);
    // The desktop has heard of the new track.
    QTRY_COMPARE(qdbus_cast<QVariantMap>(m_heard.value("Metadata")).value("xesam:url").toString(),
                 QUrl::fromLocalFile(path).toString());
}

// Length of one frame in microseconds, rounded. seek and setPosition divide microsecond positions
// by it to get slider values.
qint64 MprisTest::frameUs() const {
    return qint64(std::llround(m_player.window->decoder().MsPerFrame() * 1000.0));
}

// Fixed values the service reports whatever the playback state.
void MprisTest::rootProperties() {
    QCOMPARE(property(kRoot, "Identity").toString(), QString("Belvor"));
    QCOMPARE(property(kRoot, "DesktopEntry").toString(), QString("org.example.Belvor"));
    QCOMPARE(property(kRoot, "CanQuit").toBool(), true);
    QCOMPARE(property(kRoot, "CanRaise").toBool(), true);
    QCOMPARE(property(kRoot, "HasTrackList").toBool(), false);
    QCOMPARE(property(kRoot, "SupportedUriSchemes").toStringList(), QStringList{"file"});
    QCOMPARE(property(kRoot, "SupportedMimeTypes").toStringList(), QStringList{"audio/mpeg"});
    QCOMPARE(property(kPlayer, "CanControl").toBool(), true);
    QCOMPARE(property(kPlayer, "CanGoNext").toBool(), false);
    QCOMPARE(property(kPlayer, "Rate").toDouble(), 1.0);
}

// Only open, forward and back are available: nothing plays, nothing seeks.
void MprisTest::beforeAFile() {
    QCOMPARE(property(kPlayer, "PlaybackStatus").toString(), QString("Stopped"));
    QCOMPARE(property(kPlayer, "CanPlay").toBool(), false);
    QCOMPARE(property(kPlayer, "CanPause").toBool(), false);
    QCOMPARE(property(kPlayer, "CanSeek").toBool(), false);
    // Before any file, the track id is the standard no-track path.
    QCOMPARE(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
             QString("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Each command is still answered with a reply, not an error, while the window's flags show
    // that it did nothing.
    for (const char* method : {"Play", "PlayPause", "Pause", "Stop"})
        QCOMPARE(call(kPlayer, method).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(kPlayer, "Seek", {qlonglong(1000000)}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(flags(*m_player.window), kBeforeFile);
    QCOMPARE(m_player.window->slider()->value(), 0);
    QCOMPARE(m_player.fake->startCount(), 0);
    // None of these calls may cause a property change or a Seeked signal.
    QVERIFY(m_changes.isEmpty());
    QVERIFY(m_seeks.isEmpty());
}

void MprisTest::openUriPlays() {
    openAndPlay(m_song);
    QCOMPARE(m_player.fake->startCount(), 1);
    QCOMPARE(m_player.window->label(PlayerControls::Label::FileName)->text(),
             QString("TAGGED.MP3"));
    QCOMPARE(property(kPlayer, "PlaybackStatus").toString(), QString("Playing"));
    QCOMPARE(property(kPlayer, "CanPlay").toBool(), true);
    QCOMPARE(property(kPlayer, "CanPause").toBool(), true);
    QCOMPARE(property(kPlayer, "CanSeek").toBool(), true);

    const QVariantMap data = metadata();
    const Decoder& decoder = m_player.window->decoder();
    // The length is derived from the decoder as frames × ms per frame × 1000, rounded; for the 5 s
    // file it must be over 4.9 s.
    QCOMPARE(data.value("mpris:length").toLongLong(),
             std::llround(decoder.FrameCount() * double(decoder.MsPerFrame()) * 1000.0));
    QVERIFY(data.value("mpris:length").toLongLong() > 4900000);
    QVERIFY(data.value("mpris:trackid")
                .value<QDBusObjectPath>()
                .path()
                .startsWith("/org/example/Belvor/track/"));
    QCOMPARE(data.value("xesam:url").toString(), QUrl::fromLocalFile(m_song).toString());

    // One change for the open, carrying what it changed.
    QTRY_VERIFY(!m_changes.isEmpty());
    const QVariantMap changed = m_changes.constLast();
    QCOMPARE(changed.value("PlaybackStatus").toString(), QString("Playing"));
    QCOMPARE(changed.value("CanPause").toBool(), true);
    // The title comes from the UTF-16 ID3v2 tag written in initTestCase.
    QCOMPARE(qdbus_cast<QVariantMap>(changed.value("Metadata")).value("xesam:title").toString(),
             QString("夜曲"));
}

void MprisTest::openUriRefusesOtherFiles_data() {
    QTest::addColumn<QString>("uri");
    QTest::newRow("a WAV file") << "wav";
    QTest::newRow("a missing MP3") << "missing";
    QTest::newRow("a folder named .mp3") << "folder";
    QTest::newRow("a web address") << "http://example.org/song.mp3";
}

void MprisTest::openUriRefusesOtherFiles() {
    QFETCH(QString, uri);
    // The placeholder rows are turned into real URIs here, so the data function does not touch the
    // file system; a web address passes through unchanged.
    if (uri == "wav") {
        const QString wav = m_dir.filePath("signal.wav");
        QVERIFY(testmedia::makeSignalWav(wav, 0.5));
        uri = QUrl::fromLocalFile(wav).toString();
    } else if (uri == "missing") {
        uri = QUrl::fromLocalFile(m_dir.filePath("missing.mp3")).toString();
    } else if (uri == "folder") {
        QVERIFY(QDir(m_dir.path()).mkpath("folder.mp3"));
        uri = QUrl::fromLocalFile(m_dir.filePath("folder.mp3")).toString();
    }
    const QDBusMessage reply = call(kPlayer, "OpenUri", {uri});
    // Each refused URI gives InvalidArgs and leaves the window as before any file, with no message
    // shown.
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QString("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(m_player.window->controller().playSong(), QString());
    QCOMPARE(flags(*m_player.window), kBeforeFile);
    QVERIFY(m_player.dialogs.messages.isEmpty());
}

void MprisTest::commands_data() {
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expected"); // the flags the buttons leave
    QTest::addColumn<int>("starts");       // plays of the stream

    // Each row gives the methods sent in order after openAndPlay, the status and flags expected
    // afterwards, and how many times the fake output started.
    QTest::newRow("Pause") << QStringList{"Pause"} << "Paused" << kPaused << 1;
    QTest::newRow("Pause twice holds") << QStringList{"Pause", "Pause"} << "Paused" << kPaused << 1;
    QTest::newRow("Play resumes") << QStringList{"Pause", "Play"} << "Playing" << kPlaying << 1;
    QTest::newRow("Play while playing") << QStringList{"Play"} << "Playing" << kPlaying << 1;
    QTest::newRow("PlayPause pauses") << QStringList{"PlayPause"} << "Paused" << kPaused << 1;
    QTest::newRow("PlayPause resumes")
        << QStringList{"PlayPause", "PlayPause"} << "Playing" << kPlaying << 1;
    QTest::newRow("Stop") << QStringList{"Stop"} << "Stopped" << kStopped << 1;
    QTest::newRow("Stop while paused")
        << QStringList{"Pause", "Stop"} << "Stopped" << kStopped << 1;
    QTest::newRow("Pause when stopped")
        << QStringList{"Stop", "Pause"} << "Stopped" << kStopped << 1;
    // Play runs the play command: the file starts again from its start.
    QTest::newRow("Play after Stop") << QStringList{"Stop", "Play"} << "Playing" << kPlaying << 2;
    QTest::newRow("PlayPause after Stop")
        << QStringList{"Stop", "PlayPause"} << "Playing" << kPlaying << 2;
}

void MprisTest::commands() {
    QFETCH(QStringList, methods);
    QFETCH(QString, status);
    QFETCH(QString, expected);
    QFETCH(int, starts);
    openAndPlay(m_song);
    for (const QString& method : methods)
        QCOMPARE(call(kPlayer, method).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(flags(*m_player.window), expected);
    QCOMPARE(property(kPlayer, "PlaybackStatus").toString(), status);
    // CanPause follows the second flag character, so pause being enabled in the window and over
    // the bus agree.
    QCOMPARE(property(kPlayer, "CanPause").toBool(), expected.at(1) == '1');
    QCOMPARE(property(kPlayer, "CanPlay").toBool(), true);
    QCOMPARE(m_player.fake->startCount(), starts);
    // The fake output is suspended only when the status is Paused; after Stop it is not suspended.
    QCOMPARE(m_player.fake->isSuspended(), status == "Paused");
    // Every change reached the desktop.
    QTRY_COMPARE(m_heard.value("PlaybackStatus").toString(), status);
    QCOMPARE(m_heard.value("CanPause").toBool(), expected.at(1) == '1');
}

// The window's buttons move the flags; the desktop hears of it, and a
// command the window has disabled stays so over the bus.
void MprisTest::followsTheButtons() {
    openAndPlay(m_song);
    m_changes.clear();
    // A button click, with no bus call, must still produce exactly one change that carries only
    // the properties that changed.
    m_player.window->commandButton(PlayerCommand::Stop)->click();
    QTRY_COMPARE(m_changes.size(), 1);
    QCOMPARE(m_changes.at(0).value("PlaybackStatus").toString(), QString("Stopped"));
    QCOMPARE(m_changes.at(0).value("CanPause").toBool(), false);
    QVERIFY(!m_changes.at(0).contains("CanPlay")); // unchanged

    // A preview runs with pause disabled, as after a stop.
    m_player.window->commandButton(PlayerCommand::Preview)->click();
    // Pause during the preview is answered but has no effect: nothing is suspended and the flags
    // stay as stopped.
    QCOMPARE(call(kPlayer, "Pause").type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_player.fake->suspendCount(), 0);
    QCOMPARE(flags(*m_player.window), kStopped);

    // Jumps disabled: no seeking from the desktop either.
    m_player.window->controller().setCommandEnabled(PlayerCommand::Forward, false);
    QTRY_COMPARE(m_heard.value("CanSeek").toBool(), false);
    QCOMPARE(property(kPlayer, "CanSeek").toBool(), false);
}

void MprisTest::seek() {
    openAndPlay(m_song);
    const qint64 frame = frameUs();
    QVERIFY(frame > 0);
    QCOMPARE(property(kPlayer, "Position").toLongLong(), 0);

    // Forward two seconds: the slider, the position display and the decoder.
    QCOMPARE(call(kPlayer, "Seek", {qlonglong(2000000)}).type(), QDBusMessage::ReplyMessage);
    // The slider counts frames. For example, with a 26 000 µs frame the 2 s seek gives
    // llround(76.92) = 77.
    const int target = int(std::llround(2000000.0 / frame));
    QCOMPARE(m_player.window->slider()->value(), target);
    QCOMPARE(m_player.window->label(PlayerControls::Label::PositionFrames)->text(),
             QString::number(target));
    const qlonglong position = property(kPlayer, "Position").toLongLong();
    // The reported position may differ from the request by up to half a frame, because the seek
    // lands on a whole frame.
    QVERIFY(qAbs(position - 2000000) <= frame / 2);
    // Exactly one Seeked signal, carrying the position that Get now reports.
    QTRY_COMPARE(m_seeks, QList<qlonglong>{position});
    // Letting the fake output play moves the slider on from the seek target, by fewer than 10
    // frames.
    m_player.fake->play(100000);
    QTRY_VERIFY(m_player.window->slider()->value() >= target);
    QVERIFY(m_player.window->slider()->value() < target + 10);

    // Back past the start: the start.
    QCOMPARE(call(kPlayer, "Seek", {qlonglong(-60000000)}).type(), QDBusMessage::ReplyMessage);
    // A seek before the start stops at frame 0 and still sends Seeked with 0.
    QCOMPARE(m_player.window->slider()->value(), 0);
    QTRY_COMPARE(m_seeks.size(), 2);
    QCOMPARE(m_seeks.last(), 0);

    // Past the end would be the next track; there is none.
    QCOMPARE(call(kPlayer, "Seek", {qlonglong(60000000)}).type(), QDBusMessage::ReplyMessage);
    // The slider stays where it was and no Seeked signal is sent.
    QCOMPARE(m_player.window->slider()->value(), 0);
    QCOMPARE(m_seeks.size(), 2);

    // Paused, a seek moves the held output.
    QCOMPARE(call(kPlayer, "Pause").type(), QDBusMessage::ReplyMessage);
    // From frame 0, a 1 s seek while paused lands at 1 s, and the flags stay paused.
    QCOMPARE(call(kPlayer, "Seek", {qlonglong(1000000)}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_player.window->slider()->value(), int(std::llround(1000000.0 / frame)));
    QCOMPARE(flags(*m_player.window), kPaused);

    // The window's own jump is a seek too.
    m_player.window->runCommand(PlayerCommand::Forward);
    // Four signals: the 2 s seek, the stop at 0, the paused seek, and the window's Forward jump of
    // JumpFrames frames.
    QTRY_COMPARE(m_seeks.size(), 4);
    QCOMPARE(m_seeks.last(), property(kPlayer, "Position").toLongLong());
}

void MprisTest::setPosition() {
    openAndPlay(m_song);
    const qint64 frame = frameUs();
    const QDBusObjectPath track = metadata().value("mpris:trackid").value<QDBusObjectPath>();
    const qlonglong length = metadata().value("mpris:length").toLongLong();

    // SetPosition takes an absolute position for the given track id, unlike Seek's offset.
    QCOMPARE(call(kPlayer, "SetPosition", {QVariant::fromValue(track), qlonglong(3000000)}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(m_player.window->slider()->value(), int(std::llround(3000000.0 / frame)));
    QTRY_COMPARE(m_seeks.size(), 1);

    // Ignored: another track, a place before the start or past the end.
    const QVariantList ignored[] = {
        {QVariant::fromValue(QDBusObjectPath("/org/example/Belvor/track/999")), qlonglong(0)},
        {QVariant::fromValue(track), qlonglong(-1)},
        {QVariant::fromValue(track), length + 1},
    };
    // Each ignored call still gets a normal reply, but moves nothing and sends no Seeked signal.
    for (const QVariantList& args : ignored)
        QCOMPARE(call(kPlayer, "SetPosition", args).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_player.window->slider()->value(), int(std::llround(3000000.0 / frame)));
    QCOMPARE(m_seeks.size(), 1);

    // A new play is a new track: the old id no longer moves anything.
    QCOMPARE(call(kPlayer, "Stop").type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(kPlayer, "Play").type(), QDBusMessage::ReplyMessage);
    // Stop then Play gives a new track id, so a SetPosition with the old id is ignored and the
    // slider stays at the new play's start, frame 0.
    QVERIFY(metadata().value("mpris:trackid").value<QDBusObjectPath>() != track);
    QCOMPARE(call(kPlayer, "SetPosition", {QVariant::fromValue(track), qlonglong(1000000)}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(m_player.window->slider()->value(), 0);
}

void MprisTest::metadataFromTags_data() {
    QTest::addColumn<QStringList>("lameTags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("toolTip"); // MName's

    // Each row gives the encoder's tag arguments, or the marker row "GBK ID3v1", then the expected
    // title, artist list, album and file-name tooltip.
    QTest::newRow("ID3v2") << QStringList{"--id3v2-only", "--id3v2-utf16", "--tt", "夜曲",
                                          "--ta",         "歌手",          "--tl", "专辑"}
                           << "夜曲" << QStringList{"歌手"} << "专辑"
                           << "夜曲 — 歌手";
    QTest::newRow("ID3v1") << QStringList{"--id3v1-only", "--tt", "Night Song", "--ta", "Singer"}
                           << "Night Song" << QStringList{"Singer"} << QString()
                           << "Night Song — Singer";
    QTest::newRow("title only") << QStringList{"--id3v2-only", "--tt", "Alone"} << "Alone"
                                << QStringList{} << QString() << "Alone";
    // As Chinese taggers wrote them: in the ANSI code page.
    QTest::newRow("ID3v1 in GBK") << QStringList{"GBK ID3v1"} << "夜曲" << QStringList{"歌手"}
                                  << QString() << "夜曲 — 歌手";
    // Without tags, the title falls back to the file's name as written, while the label and
    // tooltip show it in capitals.
    QTest::newRow("no tags") << QStringList{} << "Song.mp3" << QStringList{} << QString()
                             << "SONG.MP3";
}

void MprisTest::metadataFromTags() {
    QFETCH(QStringList, lameTags);
    QFETCH(QString, title);
    QFETCH(QStringList, artist);
    QFETCH(QString, album);
    QFETCH(QString, toolTip);
    QTemporaryDir dir;
    const QString song = dir.filePath("Song.mp3");
    // The GBK row passes no tag arguments to the encoder; instead it appends an ID3v1 tag built
    // from the bytes encodeAnsiText gives.
    const bool gbk = lameTags == QStringList{"GBK ID3v1"};
    QVERIFY(
        testmedia::makeMp3(song, 1.0, QStringList{"-b", "64"} + (gbk ? QStringList{} : lameTags)));
    if (gbk)
        appendId3v1(song, encodeAnsiText("夜曲", false), encodeAnsiText("歌手", false));
    openAndPlay(song);
    const QVariantMap data = metadata();
    QCOMPARE(data.value("xesam:title").toString(), title);
    QCOMPARE(data.value("xesam:artist").toStringList(), artist);
    // An empty artist list means the key must be absent, not present as an empty list.
    QCOMPARE(data.contains("xesam:artist"), !artist.isEmpty());
    QCOMPARE(data.value("xesam:album").toString(), album);
    // MName keeps the file's name; its tooltip names the song.
    const QLabel* name = m_player.window->label(PlayerControls::Label::FileName);
    QCOMPARE(name->text(), QString("SONG.MP3"));
    QCOMPARE(name->toolTip(), toolTip);
}

void MprisTest::raise() {
    // Raise must bring a minimized window back and visible; both waits allow for the window system
    // acting asynchronously.
    m_player.window->showMinimized();
    QTRY_VERIFY(m_player.window->isMinimized());
    QCOMPARE(call(kRoot, "Raise").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!m_player.window->isMinimized());
    QVERIFY(m_player.window->isVisible());
}

void MprisTest::quitEndsTheProgram() {
    int ends = 0;
    // The handler takes the place of ending the program, so Quit is counted instead of exiting the
    // test process.
    setEndProgramHandler([&ends] { ++ends; });
    QCOMPARE(call(kRoot, "Quit").type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(ends, 1);
}

// Another Belvor holds the name: this one takes its own instance name.
void MprisTest::takenNameGetsAnInstanceName() {
    // The window is torn down and its name released first, so the client can own kName. The next
    // window then falls back to kName plus ".instance" and this process's id.
    m_player.tearDown();
    QVERIFY(QTest::qWaitFor([&] { return !m_client.interface()->isServiceRegistered(kName); }));
    QVERIFY(m_client.registerService(kName));
    m_name = kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    startWindow();
    QCOMPARE(property(kRoot, "Identity").toString(), QString("Belvor"));
    // The client gives the name back; cleanup then waits on m_name, the instance name.
    QVERIFY(m_client.unregisterService(kName));
}

// The program itself: on the bus once its main window shows, and Quit ends
// the process with the answer delivered.
void MprisTest::programQuitsThroughItsEnd() {
    m_player.tearDown();
    QVERIFY(QTest::qWaitFor([&] { return !m_client.interface()->isServiceRegistered(kName); }));
    // The built program runs against the same private bus, which it inherits through the
    // environment variable set in main.
    const QString program = qEnvironmentVariable("BELVOR_PROGRAM");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable("no program at " + program));
    QProcess belvor;
    belvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    belvor.start(program, {});
    // The program's startup may be slow, so the wait allows 20 s for its name to appear.
    QVERIFY(
        QTest::qWaitFor([&] { return m_client.interface()->isServiceRegistered(kName); }, 20000));
    QCOMPARE(property(kRoot, "Identity").toString(), QString("Belvor"));
    QCOMPARE(property(kPlayer, "PlaybackStatus").toString(), QString("Stopped"));
    QCOMPARE(call(kRoot, "Quit").type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(belvor.state(), QProcess::NotRunning, 10000);
    // The Quit reply arrives before the process ends, and the process then exits normally with
    // code 0.
    QCOMPARE(belvor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(belvor.exitCode(), 0);
    startWindow(); // for the cleanup that follows
}

// The bus must exist before QApplication, so every session-bus use in the process sees the private
// address. The bus object outlives qExec, and its destructor stops the daemon when main returns.
int main(int argc, char* argv[]) {
    PrivateBus bus;
    if (!bus.start()) {
        std::fprintf(stderr, "FAIL: could not start a private session bus (dbus-daemon)\n");
        return 1;
    }
    theBus = &bus;
    QApplication app(argc, argv);
    MprisTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MprisTest.moc"
