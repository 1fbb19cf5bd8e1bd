#include "QtSoundOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QTimer>

#include <utility>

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

// A PulseAudio property list entry, quoted as libpulse parses it.
QByteArray property(const char* key, const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QByteArray(key) + "='" + quoted.toUtf8() + "' ";
}

// Qt 6.4 names its PulseAudio client "QtPulseAudio:<pid>"; libpulse lets the
// environment override that before the client connects, which Qt's engine
// does when the first sink starts, in this module. An override the user set
// stands; ours is taken away once the client is connected (forgetTheName), so
// that the browser or mail program started later is not named after us.
bool namedByUs = false;

void forgetTheName() {
    if (std::exchange(namedByUs, false))
        qunsetenv("PULSE_PROP_OVERRIDE");
}

void nameTheClient() {
    if (qEnvironmentVariableIsSet("PULSE_PROP_OVERRIDE"))
        return;
    namedByUs = true;
    QByteArray props = property("application.name", QCoreApplication::applicationName());
    if (const QString icon = QGuiApplication::desktopFileName(); !icon.isEmpty())
        props += property("application.icon_name", icon);
    qputenv("PULSE_PROP_OVERRIDE", props.trimmed());
}

} // namespace

QtSoundOutput::QtSoundOutput(QByteArray deviceId) : m_deviceId(std::move(deviceId)) {
    nameTheClient();
}

QtSoundOutput::~QtSoundOutput() {
    stop();
    retire(std::move(m_leaving));
}

Result QtSoundOutput::start(const PcmFormat& pcm, QIODevice* source) {
    // The sink being replaced, or stopped on this same turn of the event loop
    // (a new file played), goes only once the new one is open: a server that
    // idles its device while no stream is connected would otherwise make the
    // new stream wait for it to wake up.
    std::unique_ptr<QAudioSink> previous = std::move(m_sink);
    if (previous)
        previous->disconnect(this);
    else
        previous = std::move(m_leaving);
    retire(std::move(m_leaving));
    const auto refuse = [&previous](const QString& reason, int code) {
        retire(std::move(previous));
        return Failure{Failure::Kind::SoundOutputUnavailable, {}, reason, code};
    };
    const QAudioDevice device = outputDevice(m_deviceId);
    if (device.isNull())
        return refuse(QStringLiteral("no sound output device"), Failure::NoSoundDevice);
    if (!pcm.isValid())
        return refuse(QStringLiteral("no valid sample format"), Failure::NoSampleFormat);
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Without a size Qt's PulseAudio sink buffers about two seconds, which
    // would delay every pause and seek by as much.
    m_sink->setBufferSize(static_cast<qsizetype>(pcm.bytesFor(bufferUSecs)));
    ++m_starts;
    // Nothing runs the event loop between here and its stop(), so the sink
    // being replaced pulls nothing more from the source.
    m_sink->start(source);
    forgetTheName();
    retire(std::move(previous));
    if (const QAudio::Error error = m_sink->error(); error != QAudio::NoError) {
        retire(std::move(m_sink));
        return sinkFailure(Failure::Kind::SoundOutputUnavailable, error);
    }
    // Followed only once started: a start that fails says so in its result.
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundOutput::onStateChanged);
    return {};
}

void QtSoundOutput::retire(std::unique_ptr<QAudioSink> sink) {
    if (!sink)
        return;
    sink->stop();
    sink.release()->deleteLater();
}

void QtSoundOutput::suspend() {
    if (m_sink)
        m_sink->suspend();
}

void QtSoundOutput::resume() {
    if (m_sink)
        m_sink->resume();
}

// The stream goes on the next turn, unless a start() on this turn takes its
// place. Not corked meanwhile: Qt 6.4 aborts on corking a stream the server
// has already dropped.
void QtSoundOutput::stop() {
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    retire(std::move(m_leaving));
    m_leaving = std::move(m_sink);
    QTimer::singleShot(0, this, [this] { retire(std::move(m_leaving)); });
}

qint64 QtSoundOutput::processedUSecs() const {
    return m_sink ? m_sink->processedUSecs() : 0;
}

void QtSoundOutput::onStateChanged() {
    const QAudio::Error error = m_sink->error();
    if (error != QAudio::IOError && error != QAudio::FatalError)
        return;
    // The sink is inside its own signal: it goes on the next turn, and so
    // does the report, so that nothing restarts the output from in here. A
    // start() in between makes the report stale.
    m_sink->disconnect(this);
    m_sink.release()->deleteLater();
    QTimer::singleShot(0, this, [this, starts = m_starts, failure = sinkFailure(Failure::Kind::SoundOutputFailed, error)] {
        if (starts == m_starts)
            reportFailure(failure);
    });
}

} // namespace belvor

belvor::SoundOutput* belvor_make_sound_output(const char* deviceId) {
    return new belvor::QtSoundOutput(QByteArray(deviceId));
}
