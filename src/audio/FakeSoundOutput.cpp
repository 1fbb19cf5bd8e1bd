/*
 * A test sound device that reads its source only when play() or fill() is called, or, after
 * setSpeed(), on a 5 ms precise timer that plays the elapsed real time times the speed. Bytes read
 * and bytes heard are counted apart: fill() reads ahead, play() reads only what that buffer lacks,
 * and processedUSecs() follows the heard bytes. start(), stop() and breakDown() all drop the
 * source, which is what isStarted() tests.
 */
#include "FakeSoundOutput.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace belvor {

FakeSoundOutput::FakeSoundOutput(QObject* parent) : QObject(parent) {
    m_clock.setInterval(5);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &FakeSoundOutput::onTick);
}

Result FakeSoundOutput::start(const PcmFormat& format, QIODevice* source) {
    // Releasing first means a refused start leaves the device stopped, and the release does not
    // count as a stop().
    release();
    ++m_startCount;
    if (m_refuseStart || !source)
        return Failure{Failure::Kind::SoundOutputUnavailable, {}, QStringLiteral("refused")};
    m_format = format;
    m_source = source;
    m_suspended = false;
    m_bytesRead = 0;
    m_bytesHeard = 0;
    m_data.clear();
    m_sinceTick.start();
    return {};
}

void FakeSoundOutput::suspend() {
    ++m_suspendCount;
    // Only a started device becomes suspended; suspending a stopped one only counts the call.
    if (m_source)
        m_suspended = true;
}

void FakeSoundOutput::resume() {
    ++m_resumeCount;
    m_suspended = false;
    // Restarting the clock keeps the time spent suspended from being played on the next tick.
    m_sinceTick.start();
}

void FakeSoundOutput::stop() {
    ++m_stopCount;
    release();
}

void FakeSoundOutput::release() {
    m_source = nullptr;
    m_suspended = false;
}

qint64 FakeSoundOutput::processedUSecs() const {
    return m_source ? m_format.usecsFor(m_bytesHeard) : 0;
}

qint64 FakeSoundOutput::fill(qint64 usecs) {
    return readBytes(m_format.bytesFor(usecs));
}

qint64 FakeSoundOutput::readBytes(qint64 bytes) {
    if (!m_source || m_suspended || bytes <= 0)
        return 0;
    std::vector<char> buffer(static_cast<size_t>(bytes));
    qint64 got = 0;
    // A source may hand over less than asked for at a time, as a device sees.
    while (got < bytes) {
        const qint64 n = m_source->read(buffer.data() + got, bytes - got);
        // A zero or negative read means the source has nothing more now, so fewer bytes than asked
        // may be kept.
        if (n <= 0)
            break;
        got += n;
    }
    m_data.append(buffer.data(), got);
    m_bytesRead += got;
    return got;
}

qint64 FakeSoundOutput::play(qint64 usecs) {
    if (!m_source || m_suspended)
        return 0;
    const qint64 wanted = m_format.bytesFor(usecs);
    // After fill() of 100 ms, play(40 ms) reads nothing and counts 40 ms as heard; a following
    // play(80 ms) finds 60 ms buffered, reads 20 ms more and counts 80 ms.
    const qint64 buffered = m_bytesRead - m_bytesHeard;
    const qint64 got = wanted > buffered ? readBytes(wanted - buffered) : 0;
    m_bytesHeard += std::min(wanted, buffered + got);
    return got;
}

void FakeSoundOutput::setSpeed(double speed) {
    m_speed = speed;
    m_sinceTick.start();
    if (speed > 0)
        m_clock.start();
    else
        m_clock.stop();
}

void FakeSoundOutput::breakDown() {
    if (!m_source)
        return;
    // The source is dropped before the failure is reported, so handlers already see the device as
    // stopped.
    m_source = nullptr;
    reportFailure({Failure::Kind::SoundOutputFailed, {}, QStringLiteral("broke down")});
}

void FakeSoundOutput::onTick() {
    // Each tick restarts the timer, so it plays exactly the time since the previous tick.
    const qint64 elapsedUSecs = m_sinceTick.nsecsElapsed() / 1000;
    m_sinceTick.start();
    play(static_cast<qint64>(static_cast<double>(elapsedUSecs) * m_speed));
}

} // namespace belvor
