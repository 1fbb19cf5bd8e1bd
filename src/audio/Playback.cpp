#include "Playback.h"

#include "SoundOutput.h"

#include <QFileInfo>

#include <algorithm>

namespace belvor {

namespace {
// Ticks without progress after the last sample was handed over, after which
// the output counts as drained even if its clock never quite reaches the end.
constexpr int drainedTicks = 8;
} // namespace

Playback::Playback(SoundOutput& output, QObject* parent) : QObject(parent), m_output(output) {
    m_ticker.setInterval(reportIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &Playback::onTick);
    m_retry.setInterval(outputRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &Playback::retryOutput);
    // A device gone from a server that stays is not coming back soon; the
    // server itself may be restarting.
    m_output.onFailure([this](const Failure& failure) {
        onOutputFailed(failure,
                       failure.reason == Failure::DeviceGone ? stalledRetryMs : outputRetryMs);
    });
}

Playback::~Playback() {
    stop();
    m_output.onFailure({});
}

Result Playback::open(const QString& path) {
    close();
    if (Result opened = m_stream.open(path); !opened)
        return opened;
    m_path = path;
    m_output.setMediaName(QFileInfo(path).fileName());
    m_endFrame = facts().frameCount;
    return {};
}

void Playback::close() {
    stop();
    m_stream.close();
}

void Playback::setEndFrame(qint32 endFrame) {
    m_endFrame = std::clamp(endFrame, 0, facts().frameCount);
}

void Playback::play() {
    if (!isOpen())
        return;
    m_started = true;
    m_paused = false;
    m_restartOnResume = false;
    startAt(0);
}

void Playback::togglePause() {
    if (!m_started)
        return;
    if (!m_paused) {
        m_paused = true;
        m_ticker.stop();
        if (m_retry.isActive()) {
            m_retry.stop();
            m_restartOnResume = true;
            m_resumeFrame = m_reported;
        }
        if (m_sounding)
            m_output.suspend();
        return;
    }
    m_paused = false;
    if (m_restartOnResume) {
        m_restartOnResume = false;
        startAt(m_resumeFrame);
    } else if (m_sounding) {
        m_output.resume();
        m_ticker.start();
    }
}

void Playback::seek(qint32 frame) {
    if (!m_started)
        return;
    frame = std::clamp(frame, 0, lastFrame());
    if (!m_paused) {
        startAt(frame);
        return;
    }
    // What the paused output still holds belongs to the old place; it stays
    // connected, held, until the resume replaces it.
    m_sounding = false;
    m_restartOnResume = true;
    m_resumeFrame = frame;
    report(frame);
}

void Playback::stop() {
    m_ticker.stop();
    m_retry.stop();
    m_started = false;
    m_paused = false;
    m_sounding = false;
    m_restartOnResume = false;
    m_reported = 0;
    m_output.stop();
    m_source.close();
}

qint32 Playback::heardFrame() const {
    if (!m_sounding)
        return m_reported;
    const qint64 heard = std::min(playedSample(), m_stream.samplePosition());
    // The run's last frame is told only once it is all heard, so that a
    // caller who stops on it never cuts it short.
    const qint32 last = std::max(m_runStartFrame, lastFrameOfRun() - 1);
    return std::clamp(m_stream.frameAtSample(heard), m_runStartFrame, last);
}

qint64 Playback::playedSample() const {
    return m_runStartSample +
           (m_output.processedUSecs() * facts().sampleRate + 500'000) / 1'000'000;
}

qint32 Playback::lastFrame() const {
    return std::max(facts().frameCount - 1, 0);
}

// The frame the current run ends on.
qint32 Playback::lastFrameOfRun() const {
    return std::max(m_runStartFrame, m_endFrame - 1);
}

void Playback::startAt(qint32 frame) {
    m_retry.stop();
    if (const Result started = startOutputAt(frame); !started)
        fail(started.failure());
}

// The output replaces what it played with `frame` onwards, without closing
// first: the device keeps its stream and drops only what it had not sounded.
Result Playback::startOutputAt(qint32 frame) {
    m_ticker.stop();
    m_sounding = false;
    if (Result seeked = m_stream.seekFrame(frame); !seeked) {
        m_output.stop();
        return seeked;
    }
    m_source.restart(m_stream.frameStartSample(m_endFrame));
    m_runStartSample = m_stream.samplePosition();
    m_runStartFrame = frame;
    m_lastProcessed = -1;
    m_stillTicks = 0;

    Result started = m_output.start({facts().sampleRate, facts().channels}, &m_source);
    m_sounding = started.ok();
    report(frame);
    if (m_sounding)
        m_ticker.start();
    return started;
}

// Output ends where it was heard; the listener is told why.
void Playback::fail(Failure failure) {
    if (failure.path.isEmpty())
        failure.path = m_path;
    const qint32 frame = m_reported;
    stop();
    m_reported = frame;
    emit failed(failure);
}

void Playback::onTick() {
    if (!m_sounding || m_paused)
        return;
    if (stalled()) {
        m_output.stop();
        onOutputFailed({Failure::Kind::SoundOutputFailed,
                        {},
                        QStringLiteral("the device stopped taking data")},
                       stalledRetryMs);
        return;
    }
    if (m_source.isFinished()) {
        const qint64 processed = m_output.processedUSecs();
        m_stillTicks = processed == m_lastProcessed ? m_stillTicks + 1 : 0;
        m_lastProcessed = processed;
        // The device's clock rounds to whole microseconds: a millisecond short
        // of the last sample counts as all heard.
        const qint64 end = m_stream.samplePosition() - facts().sampleRate / 1000;
        if (playedSample() >= end || m_stillTicks >= drainedTicks) {
            finish();
            return;
        }
    }
    // Never back within a run: a device that broke down may read 0 before
    // it says so.
    report(std::max(m_reported, heardFrame()));
}

// An output that holds data of ours it has not sounded, and whose clock
// stands still for stalledTicks: the device under it is gone, and a sound
// server that keeps the stream (corked, suspended) does not always say so.
bool Playback::stalled() {
    if (m_source.isFinished())
        return false; // a drained output stands still; finish() sees to it
    const qint64 processed = m_output.processedUSecs();
    const bool holding = m_stream.samplePosition() > playedSample();
    m_stillTicks = holding && processed == m_lastProcessed ? m_stillTicks + 1 : 0;
    m_lastProcessed = processed;
    return m_stillTicks >= stalledTicks;
}

void Playback::finish() {
    m_ticker.stop();
    m_sounding = false;
    m_output.stop();
    if (const Failure* failure = m_source.failure()) {
        fail(*failure);
        return;
    }
    report(lastFrameOfRun());
}

void Playback::onOutputFailed(const Failure& failure, int retryMs) {
    if (!m_sounding)
        return;
    // The failed output has forgotten its clock: the last report is the best
    // account of where the listener was.
    const qint32 frame = m_reported;
    const bool advanced = frame > m_runStartFrame;
    m_sounding = false;
    m_ticker.stop();
    // A device that fails before sounding anything would only fail again.
    if (!advanced) {
        fail(failure);
        return;
    }
    m_breakdown = failure;
    m_retryMs = retryMs;
    m_retryClock.start();
    if (m_paused) {
        m_restartOnResume = true;
        m_resumeFrame = frame;
    } else {
        retryOutput();
    }
}

// Output goes on where it was heard once the device takes it again; a sound
// server that is not back in time is told as the breakdown it was.
void Playback::retryOutput() {
    const Result started = startOutputAt(m_reported);
    if (started) {
        m_retry.stop();
        return;
    }
    if (started.failure().kind != Failure::Kind::SoundOutputUnavailable) {
        fail(started.failure()); // the source, not the device
        return;
    }
    if (m_retryClock.elapsed() + outputRetryIntervalMs > m_retryMs) {
        fail(m_breakdown);
        return;
    }
    if (!m_retry.isActive())
        m_retry.start();
}

void Playback::report(qint32 frame) {
    m_reported = frame;
    emit frameHeard(frame);
}

} // namespace belvor
