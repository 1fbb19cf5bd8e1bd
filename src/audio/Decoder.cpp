/*
 * Sends an opened file either to Playback (no WAV path) or to a Converter that it creates for each
 * OpenFile() and owns while open. While converting, the Converter's progress only updates
 * `written`; a precise ticker firing every Playback::reportIntervalMs turns that into ActFrame
 * through reportableFrame(), and finished() then reports the range's last frame. Play() defers the
 * Converter's start by one event-loop turn, so Seek() can still move its first frame until then.
 * Stop() stops whichever path is active.
 */
#include "Decoder.h"

#include "ConversionProgress.h"
#include "Converter.h"
#include "Playback.h"

#include <QTimer>

#include <algorithm>

namespace belvor {

struct Decoder::Impl {
    explicit Impl(std::unique_ptr<SoundOutput> out) : output(std::move(out)) {}

    const StreamFacts& facts() const {
        // With nothing open, the stream queries read default-constructed facts instead of a closed
        // stream's.
        static const StreamFacts none;
        if (converter)
            return converter->facts();
        return playback.isOpen() ? playback.facts() : none;
    }

    std::unique_ptr<SoundOutput> output; // before playback, which plays on it
    Playback playback{*output};
    std::unique_ptr<Converter> converter; // set while a conversion is open
    QTimer convertTicker;
    qint32 endFrame = 0;
    qint32 convertStart = 0;
    qint32 written = -1; // last frame in the file; -1 before the first
    // Keeps the ticker from emitting the same frame twice while the file has not grown.
    qint32 lastReported = -1;
    bool convertPending = false; // Play() asked, the next event-loop turn starts it
    bool convertStarted = false;
};

Decoder::Decoder(std::unique_ptr<SoundOutput> output, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(std::move(output))) {
    connect(&d->playback, &Playback::frameHeard, this, &Decoder::ActFrame);
    connect(&d->playback, &Playback::failed, this, &Decoder::failed);
    d->convertTicker.setInterval(Playback::reportIntervalMs);
    d->convertTicker.setTimerType(Qt::PreciseTimer);
    connect(&d->convertTicker, &QTimer::timeout, this, [this] {
        // With start 0 and end 1000, written 500 gives 500 and written 990 gives 969; a range
        // ending at frame 20 gives -1, so only finished() reports it.
        const qint32 frame = reportableFrame(d->written, d->convertStart, d->endFrame);
        if (frame >= 0 && frame != d->lastReported) {
            d->lastReported = frame;
            emit ActFrame(frame);
        }
    });
}

Decoder::~Decoder() {
    Stop();
}

Result Decoder::OpenFile(const QString& wavPath, const QString& mp3Path) {
    Stop();
    d->playback.close();
    // Destroying the old Converter also removes its connections, so nothing from it can reach this
    // object afterwards.
    d->converter.reset();
    if (wavPath.isEmpty()) {
        if (Result opened = d->playback.open(mp3Path); !opened)
            return opened;
        d->endFrame = FrameCount();
        return {};
    }

    auto converter = std::make_unique<Converter>();
    connect(converter.get(), &Converter::failed, this, [this](const Failure& failure) {
        d->convertTicker.stop();
        emit failed(failure);
    });
    connect(converter.get(), &Converter::progress, this,
            [this](qint32 frame) { d->written = frame; });
    // The converter's last progress, just before finished, is the range's last frame.
    connect(converter.get(), &Converter::finished, this, [this] {
        d->convertTicker.stop();
        // No progress came in, since the Converter reports the last frame only for a non-empty
        // range.
        if (d->written < 0)
            return; // an empty range: no frame to report
        d->lastReported = d->written;
        emit ActFrame(d->written);
    });
    // A failed open leaves both paths closed, as the old converter and playback were already
    // dropped.
    if (Result opened = converter->open(mp3Path, wavPath); !opened)
        return opened;
    d->converter = std::move(converter);
    // Read only after the move: facts() now comes from the new converter.
    d->endFrame = FrameCount();
    d->convertStart = 0;
    d->written = -1;
    d->lastReported = -1;
    d->convertStarted = false;
    return {};
}

void Decoder::Play() {
    if (!d->converter) {
        d->playback.play();
        return;
    }
    if (d->convertStarted || d->convertPending)
        return;
    d->convertPending = true;
    QTimer::singleShot(0, this, [this] {
        // Stop(), which OpenFile() also calls, clears convertPending, so a start queued before it
        // is dropped.
        if (!d->convertPending || !d->converter)
            return;
        d->convertPending = false;
        d->convertStarted = true;
        d->converter->start(d->convertStart, d->endFrame);
        d->convertTicker.start();
    });
}

void Decoder::Pause() {
    // A conversion runs as fast as it can; there is nothing to hold.
    if (!d->converter)
        d->playback.togglePause();
}

int Decoder::Seek(qint32 frame) {
    if (d->converter) {
        // Returns 1 for a refused seek and 0 for an accepted one; once started, the Converter's
        // range is fixed.
        if (d->convertStarted)
            return 1;
        // A start equal to the frame count makes the range empty; the Converter clamps it again.
        d->convertStart = std::clamp(frame, 0, FrameCount());
        return 0;
    }
    if (!d->playback.isPlaying())
        return 1;
    d->playback.seek(frame);
    return 0;
}

void Decoder::Stop() {
    d->playback.stop();
    d->convertPending = false;
    // Stopping the ticker first means no ActFrame follows Stop(); the Converter's stop() returns
    // only after its worker has ended.
    d->convertTicker.stop();
    if (d->converter)
        d->converter->stop();
}

void Decoder::setEndFrame(qint32 endFrame) {
    d->endFrame = std::clamp(endFrame, 0, FrameCount());
    if (!d->converter)
        d->playback.setEndFrame(d->endFrame);
}

qint32 Decoder::FrameCount() const {
    return d->facts().frameCount;
}
qint32 Decoder::SampleRate() const {
    return d->facts().sampleRate;
}
qint32 Decoder::BitRate() const {
    return d->facts().bitRate;
}

ChannelMode Decoder::ChannelMode() const {
    // Zero channels only come from the default facts, so nothing is open.
    if (d->facts().channels == 0)
        return ChannelMode::None;
    return d->facts().mono ? ChannelMode::Mono : ChannelMode::Stereo;
}

float Decoder::MsPerFrame() const {
    return d->facts().msPerFrame;
}

} // namespace belvor
