#include "ModuleSoundOutput.h"

#include <QLibrary>

namespace belvor {

ModuleSoundOutput::ModuleSoundOutput(QString modulePath, QByteArray deviceId)
    : m_modulePath(std::move(modulePath)), m_deviceId(std::move(deviceId)) {
}

// The module stays loaded: the device's code lives in it.
ModuleSoundOutput::~ModuleSoundOutput() = default;

bool ModuleSoundOutput::load() {
    if (m_device)
        return true;
    using Make = SoundOutput* (*)(const char*);
    QLibrary module(m_modulePath);
    const auto make = reinterpret_cast<Make>(module.resolve("belvor_make_sound_output"));
    if (!make)
        return false;
    m_device.reset(make(m_deviceId.constData()));
    m_device->onFailure([this] { reportFailure(); });
    return true;
}

bool ModuleSoundOutput::start(const PcmFormat& format, QIODevice* source) {
    return load() && m_device->start(format, source);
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
