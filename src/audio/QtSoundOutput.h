#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioSink;

namespace belvor {

// SoundOutput on Qt Multimedia's QAudioSink. A fresh sink is made on every
// start(), which also gets over a sink that failed before. Built into the
// sound module (see ModuleSoundOutput), never into the program itself.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    // An empty `deviceId` takes the default output device at each start().
    explicit QtSoundOutput(QByteArray deviceId = {});
    ~QtSoundOutput() override;

    Result start(const PcmFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;

    // Data the device buffers ahead; short enough for a quick pause and seek,
    // long enough to ride out a busy user-interface thread.
    static constexpr qint64 bufferUSecs = 150'000;

private:
    void onStateChanged();

    QByteArray m_deviceId;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace belvor

// The module's one entry: a new output on the device with this id (empty: the
// default one), owned by the caller.
extern "C" Q_DECL_EXPORT belvor::SoundOutput* belvor_make_sound_output(const char* deviceId);
