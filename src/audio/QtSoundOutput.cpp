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

// The sink's error as a failure: words for the log, a code for the window.
Failure sinkFailure(Failure::Kind kind, QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return {
            kind, {}, QStringLiteral("the device could not be opened"), Failure::DeviceNotOpened};
    case QAudio::IOError:
        return {
            kind, {}, QStringLiteral("the device failed to take data"), Failure::DeviceRefusedData};
    case QAudio::UnderrunError:
        return {kind, {}, QStringLiteral("the device ran out of data"), Failure::DeviceRanDry};
    case QAudio::FatalError:
        return {kind, {}, QStringLiteral("the device is gone"), Failure::DeviceGone};
    case QAudio::NoError:
        break;
    }
    return {kind, {}, {}};
}

} // namespace

QtSoundOutput::QtSoundOutput(QByteArray deviceId) : m_deviceId(std::move(deviceId)) {
}

QtSoundOutput::~QtSoundOutput() {
    stop();
}

Result QtSoundOutput::start(const PcmFormat& pcm, QIODevice* source) {
    stop();
    const QAudioDevice device = outputDevice(m_deviceId);
    if (device.isNull())
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("no sound output device"),
                       Failure::NoSoundDevice};
    if (!pcm.isValid())
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("no valid sample format"),
                       Failure::NoSampleFormat};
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
    if (const QAudio::Error error = m_sink->error(); error != QAudio::NoError) {
        m_sink.reset();
        return sinkFailure(Failure::Kind::SoundOutputUnavailable, error);
    }
    return {};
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
    reportFailure(sinkFailure(Failure::Kind::SoundOutputFailed, error));
}

} // namespace belvor

belvor::SoundOutput* belvor_make_sound_output(const char* deviceId) {
    return new belvor::QtSoundOutput(QByteArray(deviceId));
}
