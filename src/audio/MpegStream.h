#pragma once

#include "Failure.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace belvor {

struct StreamFacts {
    qint32 frameCount = 0;   // exact number of MPEG frames (scanned when needed)
    qint32 sampleRate = 0;   // Hz
    qint32 bitRate = 0;      // bits per second; VBR: the stream's average
    int channels = 0;        // output channels, fixed for the whole stream
    bool mono = false;       // the first frame's mode is single channel
    int layer = 0;           // 1, 2 or 3
    int samplesPerFrame = 0; // 384, 576 or 1152
    float msPerFrame = 0.0f; // samplesPerFrame / sampleRate * 1000
    qint64 totalSamples = 0; // length of the gapless-trimmed output, per channel
};

// One MPEG audio file opened with libmpg123, decoding to interleaved signed
// 16-bit samples at the stream's own rate and channel count. The output is the
// gapless timeline: the encoder's delay and padding are trimmed where the
// stream says so (LAME/Info tag), exactly as `mpg123 -w` trims, and frame n
// begins at output sample frameStartSample(n). The scan is the truth: every frame it finds is
// decoded, whatever frame count a tag states; a tag counting fewer (files
// joined after encoding) only gives the delay at the start. Not thread-safe;
// one thread uses one object.
class MpegStream {
public:
    MpegStream();
    ~MpegStream();
    MpegStream(const MpegStream&) = delete;
    MpegStream& operator=(const MpegStream&) = delete;

    // Opens and scans the file. Fails when the file is missing or unreadable
    // or nothing decodable is found; the facts are then all 0.
    Result open(const QString& path);
    // Opens the file `other` has open, taking its facts and frame index
    // instead of scanning again, so that another thread can decode other
    // frames of it. Reads start after a seekFrame(), which fails when the
    // path names another file by then.
    Result openLike(const MpegStream& other);
    void close();
    bool isOpen() const;
    const StreamFacts& facts() const;

    // The next read() starts with the first sample of `frame` (clamped to
    // 0..frameCount), with the bit reservoir primed, so the samples equal
    // those of a linear decode exactly. It reopens the file and decodes from
    // 16 to 31 frames before the target: a few milliseconds. MPEG-2/2.5
    // Layer III may need to start further back, where the decode starts
    // cleanly: tens of milliseconds at worst.
    // Fails when the file vanished, changed, was replaced by another (the
    // path now names another file) or can no longer be read.
    Result seekFrame(qint32 frame);

    // Decodes up to maxSampleFrames sample frames (one sample per channel)
    // into `out`. Returns how many were written; 0 at the end of the stream
    // or when nothing more can be decoded. Damaged data is skipped as far as
    // libmpg123 can; what was decoded before an error is kept.
    qint64 read(int16_t* out, qint64 maxSampleFrames);

    // Output position of the next read(), in sample frames from the start.
    qint64 samplePosition() const;
    // First output sample of `frame` (0 for frames inside the trimmed delay;
    // totalSamples for frameCount).
    qint64 frameStartSample(qint32 frame) const;
    // The frame that output sample `sample` belongs to, within 0..frameCount-1.
    qint32 frameAtSample(qint64 sample) const;

    // Why read() ended before the stream's scanned end (or the last
    // seekFrame() failed): the file vanished, changed or could no longer be
    // read, with the system's reason when one was given.
    const Failure& failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace belvor
