#pragma once

#include "SoundOutput.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace belvor {

// SoundOutput on a PulseAudio (or PipeWire-Pulse) server through libpulse.
// libpulse runs in a thread of its own; its requests for data are handed to
// the caller's thread, which reads the source there and writes under the
// loop's lock. One stream serves every start() of the same format: a new
// start() flushes what it had not sounded. A lost server is connected again
// at the next start(). Built into the sound module (see ModuleSoundOutput),
// never into the program itself.
class PulseSoundOutput : public SoundOutput {
public:
    // An empty `deviceId` takes the server's default sink; else a sink's name.
    explicit PulseSoundOutput(QByteArray deviceId = {});
    ~PulseSoundOutput() override;

    Result start(const PcmFormat& format, QIODevice* source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 processedUSecs() const override;
    void setMediaName(const QString& name) override;

    // Data the server buffers ahead; short enough for a quick pause and seek,
    // long enough to ride out a busy user-interface thread. It is asked for
    // in parts of requestUSecs, each a wake-up of the caller's thread.
    static constexpr qint64 bufferUSecs = 150'000;
    static constexpr qint64 requestUSecs = 50'000;
    // The longest start() waits for the server to answer.
    static constexpr qint64 answerUSecs = 2'000'000;

private:
    // All with the loop's lock held.
    Result connectContext();
    Result openStream(const PcmFormat& format);
    void dropStream();
    void dropContext();
    void fill(qint64 atLeast = 0);
    Failure streamFailure(Failure::Kind kind, int reason) const;

    // On the caller's thread, handed over from the loop's.
    void onWritable();
    void onStateChanged();

    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void streamWritable(pa_stream* stream, size_t bytes, void* self);
    void hand(std::atomic_bool& pending, void (PulseSoundOutput::*work)());

    QByteArray m_deviceId;
    QString m_mediaName;
    QObject m_caller; // on the caller's thread: receives what the loop hands over
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    PcmFormat m_format;            // of m_stream
    QString m_streamName;          // m_stream's media name
    QIODevice* m_source = nullptr; // non-null while started
    qint64 m_written = 0;          // bytes since the last start()
    mutable qint64 m_heard = 0;    // microseconds since the last start(), never back
    bool m_triggered = false;      // the source's end was pushed out past the prebuffer
    int m_starts = 0;              // tells a stop's late clean-up from a fresh start
    std::atomic_bool m_writePending{false};
    std::atomic_bool m_statePending{false};
};

} // namespace belvor

// The module's one entry: a new output on the device with this id (empty: the
// default one), owned by the caller.
extern "C" Q_DECL_EXPORT belvor::SoundOutput* belvor_make_sound_output(const char* deviceId);
