#include "PcmSource.h"

#include "MpegStream.h"

#include <algorithm>
#include <cstring>

namespace belvor {

namespace {
// The most decoded at once: a few KiB is cheap enough for the UI thread.
constexpr qint64 maxSampleFramesPerRead = 4096;
} // namespace

PcmSource::PcmSource(MpegStream& stream, QObject* parent) : QIODevice(parent), m_stream(stream) {
}

void PcmSource::restart(qint64 endSample) {
    close();
    m_endSample = endSample;
    m_finished = false;
    m_failed = false;
    // Unbuffered: QIODevice would otherwise decode ahead into a buffer of its
    // own, which the heard position knows nothing about.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PcmSource::bytesAvailable() const {
    const qint64 own = m_finished ? 0 : maxSampleFramesPerRead * m_stream.facts().channels * 2;
    return own + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    const int channels = m_stream.facts().channels;
    if (m_finished || channels <= 0)
        return 0;
    const qint64 bytesPerFrame = channels * qint64(sizeof(int16_t));
    const qint64 left = m_endSample - m_stream.samplePosition();
    if (left <= 0) {
        m_finished = true;
        return 0;
    }
    const qint64 frames = std::min({maxSize / bytesPerFrame, maxSampleFramesPerRead, left});
    if (frames == 0)
        return 0;
    m_samples.resize(static_cast<size_t>(frames * channels));
    const qint64 got = m_stream.read(m_samples.data(), frames);
    if (got <= 0) {
        // Short of the end sample: the stream says why.
        m_finished = true;
        m_failed = true;
        m_failure = m_stream.failure();
        return 0;
    }
    std::memcpy(data, m_samples.data(), static_cast<size_t>(got * bytesPerFrame));
    return got * bytesPerFrame;
}

qint64 PcmSource::writeData(const char*, qint64) {
    return -1;
}

} // namespace belvor
