#pragma once

#include "SoundOutput.h"

#include <QObject>
#include <QString>

#include <memory>

namespace belvor {

// How a stream codes its channels, as the decoder's ChannelMode() tells it.
enum class ChannelMode : qint16 {
    None = 0,   // nothing open
    Stereo = 2, // stereo, joint stereo or dual channel
    Mono = 4,
};

// Plays an MPEG audio stream (Layer I/II/III) on the sound device, or converts
// it to a 16-bit PCM WAV file. Frame numbers count MPEG frames from 0.
// All calls come from the thread the object lives in (the user-interface
// thread); actFrame is emitted there too.
class Decoder : public QObject {
    Q_OBJECT
public:
    // `output` is the sound device it plays on (never null).
    explicit Decoder(std::unique_ptr<SoundOutput> output, QObject* parent = nullptr);
    ~Decoder() override;

    // Replaces any stream still open or running. An empty wavPath opens the
    // file for playing; otherwise the audio goes to a WAV file at exactly that
    // path, which must not exist yet and is created here. Fails when the
    // source is missing, unreadable or holds no MPEG audio, or the target
    // cannot be created; no signal reports it.
    Result OpenFile(const QString& wavPath, const QString& mp3Path);
    // Starts output and returns at once. A conversion begins on the next turn
    // of the event loop, so a Seek() right after Play() picks its first frame.
    void Play();
    // Toggles between paused and running. No harm with nothing open.
    void Pause();
    // Moves output to the frame, playing or paused; clamped to the stream.
    // During a conversion only a seek before its first write takes effect.
    int Seek(qint32 frame);
    // Ends output. A WAV file is complete and closed when this returns.
    void Stop();

    // Output ends before frame `endFrame` (clamped to the stream): the last
    // frame played or written is endFrame - 1, and playback reports it when
    // it has been heard. OpenFile() sets it to the stream's end; set it
    // between OpenFile() and Play().
    void setEndFrame(qint32 endFrame);

    qint32 FrameCount() const;
    qint32 SampleRate() const;
    qint32 BitRate() const; // bits per second; for VBR the average
    belvor::ChannelMode ChannelMode() const;
    float MsPerFrame() const; // samples per frame / sample rate * 1000

signals:
    // The frame being heard (or, converting, the last frame whose data is in
    // the file), at least every 50 ms while output advances. While converting,
    // no frame within conversionEndGuard (30) frames of the range's end is
    // reported before the whole range is written; then its last frame is.
    void ActFrame(qint32 frame);
    // Output stopped on a failure. Converting: the range could not be written
    // whole, as the disk refused (full, I/O error) or the source could no
    // longer be read; the file holds what was written before and is closed.
    // Playing: the sound output could not start, or broke down for good.
    void failed(const belvor::Failure& failure);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace belvor
