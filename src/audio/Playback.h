#pragma once

#include "MpegStream.h"
#include "PcmSource.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace belvor {

class SoundOutput;

// Plays one MpegStream on a SoundOutput and follows the frame being heard,
// which is worked out from what the output has sounded, not from what was
// decoded. Lives on the user-interface thread; decodes there on demand.
class Playback : public QObject {
    Q_OBJECT
public:
    // `output` must outlive this object.
    explicit Playback(SoundOutput& output, QObject* parent = nullptr);
    ~Playback() override;

    // Replaces the open stream (stopping its output). Fails when the file is
    // missing, unreadable or has nothing decodable.
    Result open(const QString& path);
    void close();
    bool isOpen() const { return m_stream.isOpen(); }
    const StreamFacts& facts() const { return m_stream.facts(); }

    // Output ends before frame `endFrame` (clamped to the stream), from the
    // next start of output on (play, seek); open() sets the stream's end.
    void setEndFrame(qint32 endFrame);

    // Starts output from frame 0, also when already playing.
    void play();
    // Pauses, or resumes when paused. Does nothing before play() or after stop().
    void togglePause();
    // Output goes on from `frame` (clamped to the stream), at once when
    // playing, on resume when paused. Does nothing before play() or after stop().
    void seek(qint32 frame);
    void stop();

    bool isPlaying() const { return m_started; }
    // The frame being heard now; the last frame before the end frame only
    // once all is heard.
    qint32 heardFrame() const;

    // How often frameHeard comes while output advances.
    static constexpr int reportIntervalMs = 40;

signals:
    // The frame being heard, every reportIntervalMs while output advances, at
    // once when output starts at a frame, and the last frame before the end
    // frame (the start frame when it lies at or past the end) once all is
    // heard, never before.
    void frameHeard(qint32 frame);
    // Output stopped on a failure, named with the song's path: the output
    // could not start, or broke down and did not come back (after a breakdown
    // output starts again where it was heard as soon as the device takes it,
    // for up to outputRetryMs), or stood still while holding data; or the
    // source gave out before its end (it vanished, shrank or stopped
    // decoding). The position stays where it was heard last.
    void failed(const belvor::Failure& failure);

public:
    // How long output that broke down is tried again, and how often: a sound
    // server restarting is back within this.
    static constexpr int outputRetryMs = 5000;
    static constexpr int outputRetryIntervalMs = 250;
    // Ticks in which an output holding unheard data may stand still before it
    // counts as broken down (a device removed under it), and how long an
    // output whose device is gone is tried again: the server is there and
    // has no device to give.
    static constexpr int stalledTicks = 15;
    static constexpr int stalledRetryMs = 750;

private:
    void startAt(qint32 frame);
    Result startOutputAt(qint32 frame);
    void onTick();
    bool stalled();
    void onOutputFailed(const Failure& failure, int retryMs = outputRetryMs);
    void retryOutput();
    void fail(Failure failure);
    void finish();
    void report(qint32 frame);
    qint64 playedSample() const;
    qint32 lastFrame() const;
    qint32 lastFrameOfRun() const;

    SoundOutput& m_output;
    MpegStream m_stream;
    PcmSource m_source{m_stream};
    QString m_path;
    QTimer m_ticker;
    QTimer m_retry;
    QElapsedTimer m_retryClock; // since the output broke down
    int m_retryMs = 0;
    Failure m_breakdown;
    bool m_started = false; // between play() and stop()
    bool m_paused = false;
    bool m_sounding = false; // the output holds a run that is not yet all heard
    bool m_restartOnResume = false;
    qint32 m_resumeFrame = 0;
    qint64 m_runStartSample = 0; // where the output's current run began
    qint32 m_runStartFrame = 0;
    qint32 m_endFrame = 0;
    qint32 m_reported = 0;
    qint64 m_lastProcessed = -1; // for noticing that the output stands still
    int m_stillTicks = 0;
};

} // namespace belvor
