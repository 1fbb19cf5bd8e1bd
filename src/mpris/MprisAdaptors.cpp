/*
 * Forwards each call and property read of the two MPRIS adaptors to the MprisPlayer given at
 * construction. The root adaptor answers its identity, desktop entry, URI schemes and MIME types
 * itself as fixed values. Both adaptors are parented to the bus object, so they live and die with
 * it.
 */
#include "MprisAdaptors.h"

#include "MprisPlayer.h"

namespace belvor {

// The player is held as a raw pointer and must outlive the adaptor.
MprisRootAdaptor::MprisRootAdaptor(QObject* busObject, MprisPlayer* player)
    : QDBusAbstractAdaptor(busObject), m_player(player) {
}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Belvor");
}

// The installed menu entry, org.example.Belvor.desktop, without ".desktop".
QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("org.example.Belvor");
}

// Only file URIs are offered; the player decides in openUri whether a given address is playable.
QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("audio/mpeg")};
}

void MprisRootAdaptor::Raise() {
    m_player->raise();
}

void MprisRootAdaptor::Quit() {
    m_player->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* busObject, MprisPlayer* player)
    : QDBusAbstractAdaptor(busObject), m_player(player) {
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return m_player->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return m_player->metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
    // MPRIS positions are in microseconds, which the player's positionUs supplies.
    return m_player->positionUs();
}

bool MprisPlayerAdaptor::canPlay() const {
    return m_player->canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return m_player->canPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return m_player->canSeek();
}

void MprisPlayerAdaptor::Play() {
    m_player->play();
}

void MprisPlayerAdaptor::Pause() {
    m_player->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    m_player->playPause();
}

void MprisPlayerAdaptor::Stop() {
    m_player->stop();
}

// The offset is relative to the current position, in microseconds, and is passed on unchanged.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    m_player->seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    m_player->setPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    // A refusal is answered by the player, whose call context it is.
    m_player->openUri(Uri);
}

} // namespace belvor
