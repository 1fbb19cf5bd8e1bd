#pragma once

#include "SoundOutput.h"

#include <QAudioDevice>

#include <memory>

class QAudioSink;

namespace belvor {

// SoundOutput on Qt Multimedia's QAudioSink. A fresh sink is made on every
// start(), which also gets over a sink that failed before.
class QtSoundOutput : public SoundOutput {
    Q_OBJECT
public:
    // A null `device` takes the default output device at each start().
    explicit QtSoundOutput(const QAudioDevice& device = {}, QObject* parent = nullptr);
    ~QtSoundOutput() override;

    Result start(const QAudioFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;

    // Data the device buffers ahead; short enough for a quick pause and seek,
    // long enough to ride out a busy user-interface thread.
    static constexpr qint64 bufferUSecs = 150'000;

private:
    void onStateChanged();

    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace belvor
