#include "QtSoundOutput.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace belvor {

QtSoundOutput::QtSoundOutput(const QAudioDevice& device, QObject* parent)
    : SoundOutput(parent), m_device(device) {
}

QtSoundOutput::~QtSoundOutput() {
    stop();
}

bool QtSoundOutput::start(const QAudioFormat& format, QIODevice* source) {
    stop();
    const QAudioDevice device = m_device.isNull() ? QMediaDevices::defaultAudioOutput() : m_device;
    if (device.isNull() || !format.isValid())
        return false;
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Without a size Qt's PulseAudio sink buffers about two seconds, which
    // would delay every pause and seek by as much.
    m_sink->setBufferSize(static_cast<qsizetype>(format.bytesForDuration(bufferUSecs)));
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundOutput::onStateChanged);
    m_sink->start(source);
    if (m_sink->error() != QAudio::NoError) {
        m_sink.reset();
        return false;
    }
    return true;
}

void QtSoundOutput::suspend() {
    if (m_sink)
        m_sink->suspend();
}

void QtSoundOutput::resume() {
    if (m_sink)
        m_sink->resume();
}

void QtSoundOutput::stop() {
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
}

qint64 QtSoundOutput::processedUSecs() const {
    return m_sink ? m_sink->processedUSecs() : 0;
}

void QtSoundOutput::onStateChanged() {
    const QAudio::Error error = m_sink->error();
    if (error != QAudio::IOError && error != QAudio::FatalError)
        return;
    // The sink may still be inside its own call: let it go on the next turn.
    m_sink->disconnect(this);
    m_sink.release()->deleteLater();
    emit failed();
}

} // namespace belvor
