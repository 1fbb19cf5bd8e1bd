#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace belvor {

// The sound device in a module of its own, loaded at the first start(): the
// sound system's libraries (libpulse and its own) then cost
// nothing until something plays. A module that cannot be loaded makes every
// start() fail (ModuleNotLoadable: the installation is incomplete).
class ModuleSoundOutput : public SoundOutput {
public:
    // The module is the first of `modulePaths` that exists. `deviceId`
    // empty: the default output device.
    explicit ModuleSoundOutput(QStringList modulePaths, QByteArray deviceId = {});
    ~ModuleSoundOutput() override;

    Result start(const PcmFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;
    void setMediaName(const QString& name) override;

private:
    Result load();

    QStringList m_modulePaths;
    QByteArray m_deviceId;
    QString m_mediaName; // for a device loaded later
    std::unique_ptr<SoundOutput> m_device;
};

} // namespace belvor
