#include "ChunkedDecode.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace belvor {

namespace {

// Sample frames decoded per read: a worker publishes its progress, and sees a
// stop, this often.
constexpr qint64 PieceFrames = 16384;

} // namespace

struct ChunkedDecode::Impl {
    // A chunk being decoded or waiting to be handed out. Chunk k lives in
    // slot k % ring.size(); a worker claims it only once the consumer has
    // let go of chunk k - ring.size().
    struct Slot {
        qint32 chunk = -1;
        std::vector<int16_t> samples; // the whole chunk, written by one worker
        qint64 expected = 0;          // sample frames the chunk should give
        qint64 ready = 0;             // of those, decoded so far
        bool done = false;
        Failure failure; // why a chunk that is done came out short
    };

    Impl(MpegStream& s, qint32 start, qint32 end, qint32 frames)
        : stream(s), channels(s.facts().channels), startFrame(start), endFrame(end),
          chunkFrames(std::max<qint32>(frames, 1)), firstChunk(start / chunkFrames),
          chunkCount(end > start ? (end - 1) / chunkFrames - firstChunk + 1 : 0),
          failure(s.failure()) {}

    MpegStream& stream;
    const int channels;
    const qint32 startFrame;
    const qint32 endFrame;
    const qint32 chunkFrames;
    // Chunks lie on a grid from frame 0; the range's ends cut the outer ones.
    const qint32 firstChunk;
    const qint32 chunkCount;
    Failure failure; // the stream's, until a read or seek fails

    // One thread: the stream read straight through.
    bool linear = true;
    bool seeked = false;
    qint64 position = 0;
    std::vector<int16_t> block;

    // Several threads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> ring;
    std::vector<std::thread> workers;
    qint32 nextChunk = 0; // the next chunk a worker claims
    qint32 current = 0;   // the chunk being handed out
    qint64 handedOut = 0; // sample frames of it handed out
    bool stopping = false;

    qint64 nextLinear(const int16_t** samples, qint64 maxSampleFrames);
    qint64 nextChunked(const int16_t** samples, qint64 maxSampleFrames);
    void work();
    void decodeChunk(MpegStream& own, qint32 first, Slot& slot);
};

void ChunkedDecode::Impl::work() {
    MpegStream own;
    const Result opened = own.openLike(stream);
    for (;;) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] {
            return stopping || nextChunk >= chunkCount || nextChunk < current + qint32(ring.size());
        });
        if (stopping || nextChunk >= chunkCount)
            return;
        const qint32 chunk = nextChunk++;
        const qint32 grid = (firstChunk + chunk) * chunkFrames;
        const qint32 first = std::max(startFrame, grid);
        const qint32 last = std::min(endFrame, grid + chunkFrames);
        Slot& slot = ring[size_t(chunk) % ring.size()];
        slot.chunk = chunk;
        slot.expected = stream.frameStartSample(last) - stream.frameStartSample(first);
        slot.ready = 0;
        slot.done = false;
        slot.failure = {};
        lock.unlock();
        if (opened)
            decodeChunk(own, first, slot);
        lock.lock();
        if (!opened)
            slot.failure = opened.failure();
        slot.done = true;
        changed.notify_all();
    }
}

// Fills the slot from `first` on; the consumer reads it only below `ready`.
void ChunkedDecode::Impl::decodeChunk(MpegStream& own, qint32 first, Slot& slot) {
    const qint64 expected = slot.expected;
    slot.samples.resize(size_t(expected) * size_t(channels));
    if (const Result sought = own.seekFrame(first); !sought) {
        const std::lock_guard lock(mutex);
        slot.failure = sought.failure();
        return;
    }
    qint64 ready = 0;
    while (ready < expected) {
        const qint64 got = own.read(slot.samples.data() + ready * channels,
                                    std::min(PieceFrames, expected - ready));
        const std::lock_guard lock(mutex);
        if (got == 0) {
            slot.failure = own.failure();
            return;
        }
        ready += got;
        slot.ready = ready;
        changed.notify_all();
        if (stopping)
            return;
    }
}

qint64 ChunkedDecode::Impl::nextChunked(const int16_t** samples, qint64 maxSampleFrames) {
    std::unique_lock lock(mutex);
    while (current < chunkCount) {
        Slot& slot = ring[size_t(current) % ring.size()];
        changed.wait(
            lock, [&] { return slot.chunk == current && (slot.ready > handedOut || slot.done); });
        if (slot.ready > handedOut) {
            const qint64 count = std::min(maxSampleFrames, slot.ready - handedOut);
            *samples = slot.samples.data() + handedOut * channels;
            handedOut += count;
            return count;
        }
        if (slot.ready < slot.expected) {
            failure = slot.failure;
            return 0;
        }
        // The consumer is done with this chunk: its slot takes a later one.
        slot.chunk = -1;
        ++current;
        handedOut = 0;
        changed.notify_all();
    }
    return 0;
}

qint64 ChunkedDecode::Impl::nextLinear(const int16_t** samples, qint64 maxSampleFrames) {
    if (!seeked) {
        seeked = true;
        position = stream.frameStartSample(startFrame);
        if (const Result sought = stream.seekFrame(startFrame); !sought) {
            failure = sought.failure();
            position = stream.frameStartSample(endFrame);
        }
    }
    const qint64 wanted = std::min(maxSampleFrames, stream.frameStartSample(endFrame) - position);
    if (wanted <= 0)
        return 0;
    block.resize(size_t(wanted) * size_t(channels));
    const qint64 got = stream.read(block.data(), wanted);
    if (got == 0)
        failure = stream.failure();
    position += got;
    *samples = block.data();
    return got;
}

ChunkedDecode::ChunkedDecode(MpegStream& stream, qint32 startFrame, qint32 endFrame,
                             Options options)
    : d(std::make_unique<Impl>(stream, startFrame, std::max(startFrame, endFrame),
                               options.chunkFrames)) {
    const int threads = std::min(threadCount(options), d->chunkCount);
    d->linear = threads <= 1;
    if (d->linear)
        return;
    // One chunk more than workers, so that each worker has one to decode
    // while the consumer takes the oldest.
    d->ring.resize(size_t(threads) + 1);
    for (int i = 0; i < threads; ++i)
        d->workers.emplace_back([this] { d->work(); });
}

ChunkedDecode::~ChunkedDecode() {
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    for (std::thread& worker : d->workers)
        worker.join();
}

qint64 ChunkedDecode::next(const int16_t** samples, qint64 maxSampleFrames) {
    if (maxSampleFrames <= 0)
        return 0;
    return d->linear ? d->nextLinear(samples, maxSampleFrames)
                     : d->nextChunked(samples, maxSampleFrames);
}

const Failure& ChunkedDecode::failure() const {
    return d->failure;
}

int ChunkedDecode::threadCount(const Options& options) {
    const int wanted =
        options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    return std::clamp(wanted, 1, MaxThreads);
}

} // namespace belvor
