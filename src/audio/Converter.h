#pragma once

#include "MpegStream.h"

#include <QObject>
#include <QString>

#include <memory>

namespace belvor {

// Converts a range of MPEG frames to a 16-bit PCM WAV file as fast as the
// machine allows: a worker thread of its own writes what ChunkedDecode
// decodes on every core. The file holds exactly the
// samples that frames start..end-1 give in a decode of the whole stream.
// All calls come from the thread the object lives in; its signals arrive there.
class Converter : public QObject {
    Q_OBJECT
public:
    explicit Converter(QObject* parent = nullptr);
    // Stops a conversion still running; the file is left complete.
    ~Converter() override;

    // Opens the stream and creates the WAV target, which must not exist yet.
    // Fails when the stream has nothing decodable or the target cannot be
    // created; failed() is only for the work after start().
    Result open(const QString& mp3Path, const QString& wavPath);
    const StreamFacts& facts() const;

    // Decoding threads (0: one per processor core, the default) and frames
    // per chunk that each takes at a time; the file's bytes are the same for
    // any choice. Set before start().
    void setDecodeOptions(int threads, qint32 chunkFrames);

    // Begins writing frames [startFrame, endFrame), clamped to the stream,
    // and returns at once. One start per open().
    void start(qint32 startFrame, qint32 endFrame);
    // Cuts the work off. When it returns the worker has ended and the file is
    // closed, its header matching the whole sample frames in it.
    void stop();
    bool isRunning() const;

signals:
    // The last frame whose data is in the file, at least every 50 ms while the
    // work advances, and the range's last frame just before finished(). It is
    // the plain truth: holding back frames near the range's end is left to
    // the caller.
    void progress(qint32 lastFrameWritten);
    // The whole range is in the file and the file is closed.
    void finished();
    // The range could not be written whole: the disk refused (full, I/O
    // error; the failure's path is the target) or the source could no longer
    // be read or decoded (its path is the source). The file holds whole
    // sample frames up to the failure and is closed.
    void failed(const belvor::Failure& failure);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace belvor
