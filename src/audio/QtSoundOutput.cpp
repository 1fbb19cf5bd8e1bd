#include "QtSoundOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace belvor {

namespace {

QAudioDevice outputDevice(const QByteArray& id) {
    if (id.isEmpty())
        return QMediaDevices::defaultAudioOutput();
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        if (device.id() == id)
            return device;
    return {};
}

} // namespace

QtSoundOutput::QtSoundOutput(QByteArray deviceId) : m_deviceId(std::move(deviceId)) {
}

QtSoundOutput::~QtSoundOutput() {
    stop();
}

bool QtSoundOutput::start(const PcmFormat& pcm, QIODevice* source) {
    stop();
    const QAudioDevice device = outputDevice(m_deviceId);
    if (device.isNull() || !pcm.isValid())
        return false;
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Without a size Qt's PulseAudio sink buffers about two seconds, which
    // would delay every pause and seek by as much.
    m_sink->setBufferSize(static_cast<qsizetype>(pcm.bytesFor(bufferUSecs)));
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
    reportFailure();
}

} // namespace belvor

belvor::SoundOutput* belvor_make_sound_output(const char* deviceId) {
    return new belvor::QtSoundOutput(QByteArray(deviceId));
}
