#include "Converter.h"

#include "AudioLog.h"
#include "ChunkedDecode.h"
#include "WavWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace belvor {

namespace {

// Samples go to the disk in blocks of this size: big enough for fast writes,
// small enough that a block takes well under the progress interval.
constexpr qint64 BlockBytes = qint64{256} * 1024;
// Progress reaches the owning thread at least this often while work advances.
constexpr auto ProgressInterval = std::chrono::milliseconds(40);

} // namespace

struct Converter::Impl {
    Converter* q = nullptr;
    MpegStream stream;
    WavWriter writer;
    ChunkedDecode::Options decodeOptions;
    std::thread worker;
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> running = false;
    // Bumped by stop() and open(): queued notices of an older run are dropped.
    std::atomic<int> run = 0;

    void work(int runId, qint32 startFrame, qint32 endFrame);
    void post(int runId, std::function<void()> notice);
    void join();
};

void Converter::Impl::post(int runId, std::function<void()> notice) {
    QMetaObject::invokeMethod(
        q,
        [this, runId, notice = std::move(notice)] {
            if (run.load() == runId)
                notice();
        },
        Qt::QueuedConnection);
}

void Converter::Impl::work(int runId, qint32 startFrame, qint32 endFrame) {
    const qint64 blockFrames = BlockBytes / 2 / stream.facts().channels;
    const qint64 endSample = stream.frameStartSample(endFrame);
    qint64 position = stream.frameStartSample(startFrame);
    const auto fail = [this, runId](const Failure& failure) {
        post(runId, [this, failure] {
            running = false;
            emit q->failed(failure);
        });
    };
    ChunkedDecode decode(stream, startFrame, endFrame, decodeOptions);
    auto lastPost = std::chrono::steady_clock::now();
    qint32 lastPosted = -1;
    while (position < endSample && !stopRequested.load(std::memory_order_relaxed)) {
        const int16_t* samples = nullptr;
        const qint64 got = decode.next(&samples, std::min(blockFrames, endSample - position));
        if (got == 0)
            break;
        if (const Result written = writer.write(samples, got); !written) {
            fail(written.failure());
            return;
        }
        position += got;
        // The last frame whose samples are all in the file.
        const qint32 done =
            position >= endSample ? endFrame - 1 : stream.frameAtSample(position) - 1;
        const auto now = std::chrono::steady_clock::now();
        if (done >= startFrame && done != lastPosted && now - lastPost >= ProgressInterval) {
            lastPost = now;
            lastPosted = done;
            post(runId, [this, done] { emit q->progress(done); });
        }
    }
    const Result kept = writer.finish();
    if (stopRequested.load())
        return;
    // The scan found every frame of the range, so running out of data before
    // its end means the source changed or could no longer be read.
    if (position < endSample) {
        qCInfo(lcAudio) << "the source ended early, at frame" << stream.frameAtSample(position)
                        << decode.failure();
        fail(decode.failure());
        return;
    }
    if (!kept) {
        fail(kept.failure());
        return;
    }
    post(runId, [this, startFrame, endFrame] {
        running = false;
        if (endFrame > startFrame)
            emit q->progress(endFrame - 1);
        emit q->finished();
    });
}

void Converter::Impl::join() {
    stopRequested = true;
    if (worker.joinable())
        worker.join();
    writer.close();
    running = false;
    ++run;
}

Converter::Converter(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    d->q = this;
}

Converter::~Converter() {
    stop();
}

Result Converter::open(const QString& mp3Path, const QString& wavPath) {
    d->join();
    if (Result opened = d->stream.open(mp3Path); !opened)
        return opened;
    const StreamFacts& f = d->stream.facts();
    const quint64 expectedBytes = quint64(f.totalSamples) * quint64(f.channels) * 2;
    return d->writer.open(wavPath, f.sampleRate, f.channels, expectedBytes);
}

const StreamFacts& Converter::facts() const {
    return d->stream.facts();
}

void Converter::start(qint32 startFrame, qint32 endFrame) {
    // A worker that ran, even one that has ended, means this open() was
    // used: the thread is never assigned over, and the writer it closed is
    // not looked at while it may still be closing it.
    if (d->worker.joinable() || !d->stream.isOpen() || !d->writer.isOpen())
        return;
    const qint32 frames = d->stream.facts().frameCount;
    startFrame = std::clamp(startFrame, 0, frames);
    endFrame = std::clamp(endFrame, startFrame, frames);
    d->stopRequested = false;
    d->running = true;
    const int runId = ++d->run;
    d->worker =
        std::thread([this, runId, startFrame, endFrame] { d->work(runId, startFrame, endFrame); });
}

void Converter::setDecodeOptions(int threads, qint32 chunkFrames) {
    d->decodeOptions = {threads, chunkFrames};
}

void Converter::stop() {
    d->join();
}

bool Converter::isRunning() const {
    return d->running;
}

} // namespace belvor
