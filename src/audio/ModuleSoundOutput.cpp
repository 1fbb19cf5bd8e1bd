/*
 * Loads a shared library at the first start(), resolves its belvor_make_sound_output factory and
 * forwards every call to the device that factory returns. Until a device exists, suspend, resume
 * and stop do nothing and processedUSecs() gives 0; the media name is stored and handed over on
 * loading. A failed load leaves no device, so the next start() tries again. The device's failures
 * are logged and passed on through reportFailure().
 */
#include "ModuleSoundOutput.h"

#include "AudioLog.h"

#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cerrno>

namespace belvor {

ModuleSoundOutput::ModuleSoundOutput(QStringList modulePaths, QByteArray deviceId)
    : m_modulePaths(std::move(modulePaths)), m_deviceId(std::move(deviceId)) {
}

namespace {

// The loader's reason without the module's path, which the failure names.
QString loaderReason(const QLibrary& module, const QString& path) {
    // Strips a Qt error string of the form "Cannot load library P: (P: reason)" down to the
    // reason: first what is inside the parentheses, then everything up to the file name followed
    // by ": ".
    QString reason = module.errorString();
    // Qt: "Cannot load library <path>: (<path>: <dlerror's reason>)".
    if (const qsizetype open = reason.indexOf(QLatin1Char('(')); open >= 0 && reason.endsWith(')'))
        reason = reason.mid(open + 1).chopped(1);
    const QString prefix = QFileInfo(path).fileName();
    if (const qsizetype at = reason.indexOf(prefix + QStringLiteral(": ")); at >= 0)
        reason = reason.mid(at + prefix.size() + 2);
    // Any further mention of the full path becomes an ellipsis, since the failure already names
    // it.
    return reason.replace(path, QStringLiteral("…"));
}

} // namespace

// The module stays loaded: the device's code lives in it.
ModuleSoundOutput::~ModuleSoundOutput() = default;

Result ModuleSoundOutput::load() {
    // A device already made means the module is loaded; it is never loaded twice.
    if (m_device)
        return {};
    using Make = SoundOutput* (*)(const char*);
    const auto found = std::find_if(m_modulePaths.cbegin(), m_modulePaths.cend(),
                                    [](const QString& path) { return QFileInfo::exists(path); });
    if (found == m_modulePaths.cend()) {
        // With no path existing, the failure names the first path, or an empty one for an empty
        // list, with the system's text for ENOENT.
        const QString first = m_modulePaths.value(0);
        return Failure{Failure::Kind::ModuleNotLoadable, first, qt_error_string(ENOENT), ENOENT};
    }
    QLibrary module(*found);
    // resolve() loads the library; it returns null whether the load failed or the symbol is
    // missing.
    const auto make = reinterpret_cast<Make>(module.resolve("belvor_make_sound_output"));
    if (!make)
        return Failure{Failure::Kind::ModuleNotLoadable, *found, loaderReason(module, *found)};
    m_device.reset(make(m_deviceId.constData()));
    m_device->setMediaName(m_mediaName);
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
    // Logs the failure whether loading or the device's own start() produced it.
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

void ModuleSoundOutput::setMediaName(const QString& name) {
    m_mediaName = name;
    if (m_device)
        m_device->setMediaName(name);
}

qint64 ModuleSoundOutput::processedUSecs() const {
    return m_device ? m_device->processedUSecs() : 0;
}

} // namespace belvor
