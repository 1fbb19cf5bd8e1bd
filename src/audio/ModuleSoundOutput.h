#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace belvor {

// The sound device in a module of its own, loaded at the first start(): the
// sound system's libraries (Qt Multimedia, PulseAudio and theirs) then cost
// nothing until something plays. A module that cannot be loaded makes every
// start() fail, as a missing device does.
class ModuleSoundOutput : public SoundOutput {
public:
    // `deviceId` empty: the default output device.
    explicit ModuleSoundOutput(QString modulePath, QByteArray deviceId = {});
    ~ModuleSoundOutput() override;

    Result start(const PcmFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;

private:
    Result load();

    QString m_modulePath;
    QByteArray m_deviceId;
    std::unique_ptr<SoundOutput> m_device;
};

} // namespace belvor
