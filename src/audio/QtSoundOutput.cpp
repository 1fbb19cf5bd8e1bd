#include "QtSoundOutput.h"

#include "AudioLog.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace belvor {

namespace {

// The sink's own words for what went wrong.
QString sinkErrorText(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the device could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the device failed to take data");
    case QAudio::UnderrunError:
        return QStringLiteral("the device ran out of data");
    case QAudio::FatalError:
        return QStringLiteral("the device is gone");
    case QAudio::NoError:
        break;
    }
    return {};
}

Failure soundFailure(Failure::Kind kind, const QString& reason) {
    const Failure failure{kind, {}, reason};
    qCInfo(lcAudio) << "sound output:" << failure;
    return failure;
}

} // namespace

QtSoundOutput::QtSoundOutput(const QAudioDevice& device, QObject* parent)
    : SoundOutput(parent), m_device(device) {
}

QtSoundOutput::~QtSoundOutput() {
    stop();
}

Result QtSoundOutput::start(const QAudioFormat& format, QIODevice* source) {
    stop();
    const QAudioDevice device = m_device.isNull() ? QMediaDevices::defaultAudioOutput() : m_device;
    if (device.isNull())
        return soundFailure(Failure::Kind::SoundOutputUnavailable,
                            QStringLiteral("no sound output device"));
    if (!format.isValid())
        return soundFailure(Failure::Kind::SoundOutputUnavailable,
                            QStringLiteral("no valid sample format"));
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Without a size Qt's PulseAudio sink buffers about two seconds, which
    // would delay every pause and seek by as much.
    m_sink->setBufferSize(static_cast<qsizetype>(format.bytesForDuration(bufferUSecs)));
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundOutput::onStateChanged);
    m_sink->start(source);
    if (const QAudio::Error error = m_sink->error(); error != QAudio::NoError) {
        m_sink.reset();
        return soundFailure(Failure::Kind::SoundOutputUnavailable, sinkErrorText(error));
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
    emit failed(soundFailure(Failure::Kind::SoundOutputFailed, sinkErrorText(error)));
}

} // namespace belvor
