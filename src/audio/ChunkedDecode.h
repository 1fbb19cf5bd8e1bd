#pragma once

#include "MpegStream.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace belvor {

// Decodes frames [startFrame, endFrame) of an open stream and hands their
// samples out in order, exactly as one decode from startFrame on gives them.
// With more than one thread, the range is cut into chunks of frames that
// worker threads decode at once, each from its own handle and its own seek;
// a few chunks at most wait in memory, whatever the range's length.
// With one thread the stream itself is read straight through, on the caller's
// thread. Every call comes from one thread, the consumer's.
class ChunkedDecode {
public:
    // Frames per chunk: long enough that a seek's priming (16 to 31 frames)
    // costs little, short enough that the chunks in memory stay a few MB.
    static constexpr qint32 DefaultChunkFrames = 512;
    // Threads beyond this would only hold more chunks in memory.
    static constexpr int MaxThreads = 8;

    struct Options {
        int threads = 0; // 0: one per processor core
        qint32 chunkFrames = DefaultChunkFrames;
    };

    // `stream` is open and stays so (and unread by others) while this object
    // lives; workers open the same file through MpegStream::openLike().
    ChunkedDecode(MpegStream& stream, qint32 startFrame, qint32 endFrame, Options options);
    // Stops the workers and waits for them.
    ~ChunkedDecode();
    ChunkedDecode(const ChunkedDecode&) = delete;
    ChunkedDecode& operator=(const ChunkedDecode&) = delete;

    // Points `samples` at the next at most maxSampleFrames sample frames,
    // waiting for them to be decoded; they stay valid until the next call.
    // Returns how many; 0 at the range's end, or where the source could no
    // longer be read or decoded (failure() then says why).
    qint64 next(const int16_t** samples, qint64 maxSampleFrames);
    const Failure& failure() const;

    // The worker threads `options` asks for on this machine.
    static int threadCount(const Options& options);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace belvor
