#pragma once

#include "MprisPlayer.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace belvor {

class Decoder;
class MainWindow;
class MprisPlayerAdaptor;
class PlayerController;

// The main window's player as the desktop's media controls see it
// (MPRIS 2: org.mpris.MediaPlayer2 and its .Player interface). Every call
// runs the player command the window's buttons run, pressed as a button is
// (a disabled command does nothing), so the enabled flags, the segment and
// the position behave as with the mouse. Commands run on the next turn of
// the event loop: the caller gets its answer at once, even while a command
// shows a message.
//
// What the desktop sees is read off the player:
// - PlaybackStatus from the flags: pause disabled is Stopped; pause enabled
//   with play disabled (the output held) is Paused; both enabled is Playing;
// - CanPlay: play or pause enabled; CanPause: pause enabled; CanSeek: both
//   jumps enabled and a file played;
// - Position: the slider's frame (Sder.Value) in microseconds.
//
// It goes on the session bus when the window first shows (a context-menu
// conversion, whose main window stays hidden, offers no controls), as
// org.mpris.MediaPlayer2.belvor, or with ".instance<pid>" added when another
// Belvor holds that name. Without a session bus nothing changes and nothing
// is told. Lives as the window's child; user-interface thread only.
class MprisService : public QObject, public QDBusContext, public MprisPlayer {
    Q_OBJECT
public:
    static constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
    static constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

    explicit MprisService(MainWindow& window);
    ~MprisService() override;

    // The bus name it holds; empty while not on a bus.
    const QString& serviceName() const { return m_name; }

    void raise() override;
    void quit() override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void seek(qint64 offsetUs) override;
    void setPosition(const QDBusObjectPath& track, qint64 positionUs) override;
    bool openUri(const QString& uri) override;

    QString playbackStatus() const override;
    qint64 positionUs() const override;
    QVariantMap metadata() const override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Status { Stopped, Paused, Playing };
    Status status() const;
    void publish();
    void later(std::function<void()> command);
    void onSongPlayed();
    void queueChangeCheck();
    void sendChangedProperties();
    QVariantMap watchedProperties() const;
    // A frame as microseconds, and back, by the open stream's frame length.
    qint64 framesToUs(qint64 frame) const;
    qint64 usToFrames(qint64 us) const;

    MainWindow& m_window;
    PlayerController& m_player;
    const Decoder& m_decoder;
    MprisPlayerAdaptor* m_playerAdaptor = nullptr; // a child
    QDBusConnection m_bus{QString()};
    QString m_name;
    bool m_published = false;
    bool m_checkQueued = false;
    QVariantMap m_sent;        // the watched properties as the bus last heard them
    quint64 m_trackNumber = 0; // 0: no file played yet
    qint64 m_lengthUs = 0;
};

} // namespace belvor
