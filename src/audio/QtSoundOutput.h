#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioSink;

namespace belvor {

// SoundOutput on Qt Multimedia's QAudioSink. Each start() opens a fresh sink
// before the one it replaces goes, so the sound server holds a stream
// throughout and the new one sounds at once. Built into the sound module (see
// ModuleSoundOutput), never into the program itself.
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
    // Qt's sink runs the event loop in its destructor and may still be
    // inside a call of its own: it is stopped here and deleted later.
    static void retire(std::unique_ptr<QAudioSink> sink);

    QByteArray m_deviceId;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QAudioSink> m_leaving; // stopped, held until the next turn
    int m_starts = 0; // tells a breakdown's late report from a fresh start's
};

} // namespace belvor

// The module's one entry: a new output on the device with this id (empty: the
// default one), owned by the caller.
extern "C" Q_DECL_EXPORT belvor::SoundOutput* belvor_make_sound_output(const char* deviceId);
