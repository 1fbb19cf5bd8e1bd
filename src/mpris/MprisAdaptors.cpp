#include "MprisAdaptors.h"

#include "MprisService.h"

#include <QDBusError>

namespace belvor {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Belvor");
}

// The installed menu entry, org.example.Belvor.desktop, without ".desktop".
QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("org.example.Belvor");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("audio/mpeg")};
}

void MprisRootAdaptor::Raise() {
    m_service->raise();
}

void MprisRootAdaptor::Quit() {
    m_service->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return m_service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return m_service->metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
    return m_service->positionUs();
}

bool MprisPlayerAdaptor::canPlay() const {
    return m_service->canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return m_service->canPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return m_service->canSeek();
}

void MprisPlayerAdaptor::Play() {
    m_service->play();
}

void MprisPlayerAdaptor::Pause() {
    m_service->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    m_service->playPause();
}

void MprisPlayerAdaptor::Stop() {
    m_service->stop();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    m_service->seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    m_service->setPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    // The call's context is the service's, the object the bus knows.
    if (!m_service->openUri(Uri) && m_service->calledFromDBus())
        m_service->sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Not a local MP3 or MP2 file: %1").arg(Uri));
}

} // namespace belvor
