#pragma once

#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace belvor {

// What the MPRIS adaptors ask of the player behind them: each bus call and
// property, handed on. MprisService answers them.
class MprisPlayer {
public:
    virtual ~MprisPlayer() = default;

    // org.mpris.MediaPlayer2
    virtual void raise() = 0;
    virtual void quit() = 0;

    // org.mpris.MediaPlayer2.Player
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 offsetUs) = 0;
    virtual void setPosition(const QDBusObjectPath& track, qint64 positionUs) = 0;
    // False for an address that is no local MP3 or MP2 file; a bus call
    // that named one gets an error reply.
    virtual bool openUri(const QString& uri) = 0;

    virtual QString playbackStatus() const = 0;
    virtual qint64 positionUs() const = 0;
    virtual QVariantMap metadata() const = 0;
    virtual bool canPlay() const = 0;
    virtual bool canPause() const = 0;
    virtual bool canSeek() const = 0;

protected:
    MprisPlayer() = default;
    MprisPlayer(const MprisPlayer&) = default;
    MprisPlayer& operator=(const MprisPlayer&) = default;
};

} // namespace belvor
