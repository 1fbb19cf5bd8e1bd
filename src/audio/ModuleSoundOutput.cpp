#include "ModuleSoundOutput.h"

#include "AudioLog.h"

#include <QLibrary>

namespace belvor {

ModuleSoundOutput::ModuleSoundOutput(QString modulePath, QByteArray deviceId)
    : m_modulePath(std::move(modulePath)), m_deviceId(std::move(deviceId)) {
}

// The module stays loaded: the device's code lives in it.
ModuleSoundOutput::~ModuleSoundOutput() = default;

Result ModuleSoundOutput::load() {
    if (m_device)
        return {};
    using Make = SoundOutput* (*)(const char*);
    QLibrary module(m_modulePath);
    const auto make = reinterpret_cast<Make>(module.resolve("belvor_make_sound_output"));
    if (!make)
        // Qt's reason names the module; the path of a failure is the song's.
        return Failure{Failure::Kind::SoundOutputUnavailable, {}, module.errorString(),
                       Failure::SoundModuleMissing};
    m_device.reset(make(m_deviceId.constData()));
    // The module's code words its failures; they are logged here, in the
    // engine's category.
    m_device->onFailure([this](const Failure& failure) {
        qCInfo(lcAudio) << "sound output:" << failure;
        reportFailure(failure);
    });
    return {};
}

Result ModuleSoundOutput::start(const PcmFormat& format, QIODevice* source) {
    Result started = load();
    if (started)
        started = m_device->start(format, source);
    if (!started)
        qCInfo(lcAudio) << "sound output:" << started.failure();
    return started;
}

void ModuleSoundOutput::suspend() {
    if (m_device)
        m_device->suspend();
}

void ModuleSoundOutput::resume() {
    if (m_device)
        m_device->resume();
}

void ModuleSoundOutput::stop() {
    if (m_device)
        m_device->stop();
}

qint64 ModuleSoundOutput::processedUSecs() const {
    return m_device ? m_device->processedUSecs() : 0;
}

} // namespace belvor
