/*
 * Publishes the player on the session bus under MPRIS and answers the adaptors' calls from
 * PlayerController's command states. Each command from the bus is queued with later, so the bus
 * call returns before the player acts. openUri checks its address at once so that it can send an
 * error reply. Publishing waits until the window is first shown. Each songPlayed starts a new
 * track number and length. Property changes are gathered into one PropertiesChanged per event-loop
 * pass, diffed against m_sent.
 */
#include "MprisService.h"

#include "Decoder.h"
#include "EndProgram.h"
#include "MainWindow.h"
#include "MprisAdaptors.h"
#include "MprisLog.h"
#include "PlayableFile.h"
#include "PlayerController.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QEvent>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace belvor {

namespace {

// If this name is taken, publish falls back to it plus ".instance" and the process id.
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.belvor");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// MPRIS's path for "no track".
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

} // namespace

MprisService::MprisService(MainWindow& window)
    : QObject(&window), m_window(window), m_player(window.controller()),
      m_decoder(window.decoder()) {
    // Parented to this service, which owns it. registerObject with ExportAdaptors puts both
    // adaptors on the bus.
    new MprisRootAdaptor(this, this);
    m_playerAdaptor = new MprisPlayerAdaptor(this, this);
    connect(&m_player, &PlayerController::commandEnabledChanged, this,
            &MprisService::queueChangeCheck);
    connect(&m_player, &PlayerController::songPlayed, this, &MprisService::onSongPlayed);
    // The player reports frames; the desktop is told microseconds.
    connect(&m_player, &PlayerController::seeked, this,
            [this](qint32 frame) { emit m_playerAdaptor->Seeked(framesToUs(frame)); });
    // A window already on screen gets a queued publish. Otherwise the filter waits for its first
    // Show.
    if (window.isVisible())
        later([this] { publish(); });
    else
        window.installEventFilter(this);
}

MprisService::~MprisService() {
    // Only a successful publish registered anything to remove.
    if (!m_published)
        return;
    m_bus.unregisterService(m_name);
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

bool MprisService::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so that connecting to the bus does not hold up the first paint.
    if (watched == &m_window && event->type() == QEvent::Show) {
        // Removed at the first Show, so a later show, such as a restore after minimizing, does not
        // publish twice.
        m_window.removeEventFilter(this);
        later([this] { publish(); });
    }
    return QObject::eventFilter(watched, event);
}

void MprisService::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcMpris) << "no session bus:" << bus.lastError().message();
        return;
    }
    // The object is registered before the name. If both names fail, the object is unregistered
    // again so nothing stays half on the bus.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                            QDBusConnection::ExportAdaptors)) {
        qCInfo(lcMpris) << "object not registered:" << bus.lastError().message();
        return;
    }
    QString name = kBusName;
    if (!bus.registerService(name)) {
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            qCInfo(lcMpris) << "no bus name:" << bus.lastError().message();
            bus.unregisterObject(QString::fromLatin1(kObjectPath));
            return;
        }
    }
    m_bus = bus;
    m_name = name;
    m_published = true;
    // A baseline, so the first check sends only what changed after publishing.
    m_sent = watchedProperties();
    qCInfo(lcMpris) << "on the session bus as" << name;
}

void MprisService::later(std::function<void()> command) {
    // Queued to the next event-loop pass, so the bus call that asked has already returned.
    QMetaObject::invokeMethod(this, std::move(command), Qt::QueuedConnection);
}

void MprisService::raise() {
    later([this] {
        m_window.showNormal();
        m_window.raise();
        m_window.activateWindow();
    });
}

void MprisService::quit() {
    later([this] {
        // The bus daemon takes a connection's messages in order: once it
        // answers, it holds our answer to Quit, which the end cannot lose.
        if (m_published)
            m_bus.interface()->isServiceRegistered(m_name);
        EndProgram();
    });
}

MprisService::Status MprisService::status() const {
    // Pause disabled gives Stopped. Pause and Play both enabled give Playing. Pause enabled with
    // Play disabled gives Paused.
    if (!m_player.commandEnabled(PlayerCommand::Pause))
        return Status::Stopped;
    return m_player.commandEnabled(PlayerCommand::Play) ? Status::Playing : Status::Paused;
}

// Resuming held output is the pause command's second press.
void MprisService::play() {
    later([this] {
        // Playing presses nothing, so Play on a playing track does nothing.
        if (status() == Status::Paused)
            m_player.pressCommand(PlayerCommand::Pause);
        else if (status() == Status::Stopped)
            m_player.pressCommand(PlayerCommand::Play);
    });
}

void MprisService::pause() {
    later([this] {
        if (status() == Status::Playing)
            m_player.pressCommand(PlayerCommand::Pause);
    });
}

void MprisService::playPause() {
    later([this] {
        // Both Playing and Paused press Pause, which toggles between them.
        m_player.pressCommand(status() == Status::Stopped ? PlayerCommand::Play
                                                          : PlayerCommand::Pause);
    });
}

void MprisService::stop() {
    later([this] { m_player.pressCommand(PlayerCommand::Stop); });
}

// Before the start is the start; past the end would be the next track,
// and there is none.
void MprisService::seek(qint64 offsetUs) {
    later([this, offsetUs] {
        if (!canSeek())
            return;
        // For example, a position of 5,000,000 µs and an offset of −8,000,000 clamp to 0. A target
        // beyond m_lengthUs is dropped.
        const qint64 target = std::max<qint64>(0, positionUs() + offsetUs);
        if (target <= m_lengthUs)
            m_player.moveTo(usToFrames(target));
    });
}

void MprisService::setPosition(const QDBusObjectPath& track, qint64 positionUs) {
    later([this, track, positionUs] {
        // A request naming an older track id than the current one is ignored.
        const auto current = metadata().value(QStringLiteral("mpris:trackid"));
        if (!canSeek() || track != current.value<QDBusObjectPath>() || positionUs < 0 ||
            positionUs > m_lengthUs)
            return;
        m_player.moveTo(usToFrames(positionUs));
    });
}

bool MprisService::openUri(const QString& uri) {
    // Checked before queueing, while the bus call's context still exists for the error reply.
    const QString song = playableFile(QUrl(uri));
    if (song.isEmpty()) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Not a local MP3 or MP2 file: %1").arg(uri));
        return false;
    }
    later([this, song] {
        // The Open check happens when the queued step runs, so a true return means the address was
        // accepted, not that the file opened.
        if (m_player.commandEnabled(PlayerCommand::Open))
            m_player.openFile(song);
    });
    return true;
}

QString MprisService::playbackStatus() const {
    switch (status()) {
    case Status::Playing:
        return QStringLiteral("Playing");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

qint64 MprisService::positionUs() const {
    return framesToUs(m_player.position());
}

QVariantMap MprisService::metadata() const {
    // Before the first songPlayed there is no track, only MPRIS's NoTrack id.
    if (m_trackNumber == 0)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    const QString path = m_player.playSong();
    const SongTags& tags = m_player.songTags();
    // The track id changes with each play. The title falls back to the file name when the tags
    // have none.
    QVariantMap data{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(
             QDBusObjectPath(QStringLiteral("/org/example/Belvor/track/%1").arg(m_trackNumber)))},
        {QStringLiteral("mpris:length"), m_lengthUs},
        {QStringLiteral("xesam:title"),
         tags.title.isEmpty() ? QFileInfo(path).fileName() : tags.title},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)},
    };
    if (!tags.artist.isEmpty())
        data.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist});
    if (!tags.album.isEmpty())
        data.insert(QStringLiteral("xesam:album"), tags.album);
    return data;
}

bool MprisService::canPlay() const {
    return m_player.commandEnabled(PlayerCommand::Play) ||
           m_player.commandEnabled(PlayerCommand::Pause);
}

bool MprisService::canPause() const {
    return m_player.commandEnabled(PlayerCommand::Pause);
}

bool MprisService::canSeek() const {
    // Needs a current track and both jump commands enabled.
    return m_trackNumber != 0 && m_player.commandEnabled(PlayerCommand::Forward) &&
           m_player.commandEnabled(PlayerCommand::Back);
}

// Each play opens the stream anew: a new track for the desktop, whose
// position starts again.
void MprisService::onSongPlayed() {
    ++m_trackNumber;
    // The length is read from the decoder when the song starts and is used by seek and setPosition
    // as the upper bound.
    m_lengthUs = framesToUs(m_decoder.FrameCount());
    queueChangeCheck();
}

void MprisService::queueChangeCheck() {
    // Several changes within one event-loop pass share one queued check.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    later([this] {
        m_checkQueued = false;
        sendChangedProperties();
    });
}

QVariantMap MprisService::watchedProperties() const {
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

// One PropertiesChanged for what a command changed, however many flags it
// moved. Position is never sent: the desktop asks for it.
void MprisService::sendChangedProperties() {
    if (!m_published)
        return;
    const QVariantMap now = watchedProperties();
    QVariantMap changed;
    // QVariant equality covers the whole Metadata map, so any changed entry resends it all.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // Updated even when nothing changed, keeping the next diff relative to the latest state.
    m_sent = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface,
                                   QStringLiteral("PropertiesChanged"));
    // PropertiesChanged takes the interface name, the changed values and an empty list of
    // invalidated names.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    m_bus.send(signal);
}

qint64 MprisService::framesToUs(qint64 frame) const {
    // For example, frame 100 at 26 ms per frame gives 100 × 26 × 1000 = 2,600,000 µs.
    return std::llround(double(frame) * double(m_decoder.MsPerFrame()) * 1000.0);
}

qint64 MprisService::usToFrames(qint64 us) const {
    const double frameUs = double(m_decoder.MsPerFrame()) * 1000.0;
    // A zero or negative frame length gives frame 0 instead of a division by zero. Otherwise
    // 2,600,000 µs at 26 ms per frame gives frame 100.
    return frameUs > 0 ? std::llround(double(us) / frameUs) : 0;
}

} // namespace belvor
