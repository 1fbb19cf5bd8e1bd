/*
 * Plays PCM from a QIODevice through libpulse's threaded main loop. start() connects a context and
 * waits for it under a deadline, then either reuses the ready stream of the same rate and channels
 * or opens a new one, and writes the first buffer at once. Loop-thread callbacks wake any waiting
 * start() and hand work to the caller's thread through queued calls. There, fill() reads the
 * source and writes under the lock, and onStateChanged() turns a lost server or stream into a
 * reported failure. processedUSecs() derives the heard time from the bytes written minus the
 * server's latency.
 */
#include "PulseSoundOutput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIODevice>
#include <QTimer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <utility>

namespace belvor {

namespace {

// The loop's lock for a scope. Never taken on the loop's own thread.
class Locked {
public:
    // A null loop (the thread failed to start) makes this a no-op, so start() can take the lock
    // before it checks m_loop.
    explicit Locked(pa_threaded_mainloop* loop) : m_loop(loop) {
        if (m_loop)
            pa_threaded_mainloop_lock(m_loop);
    }
    ~Locked() {
        if (m_loop)
            pa_threaded_mainloop_unlock(m_loop);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// A limit on waiting for the server with the loop's lock held: a server that
// takes the connection and never answers must not hold the window (libpulse
// itself waits 30 s for its answers).
class AnswerDeadline {
public:
    // Arms a one-shot timer on the loop's thread for now plus `usecs` (two seconds for
    // answerUSecs); expired() then wakes any wait() blocked on the loop.
    AnswerDeadline(pa_threaded_mainloop* loop, pa_usec_t usecs)
        : m_loop(loop), m_api(pa_threaded_mainloop_get_api(loop)) {
        timeval when{};
        pa_timeval_add(pa_gettimeofday(&when), usecs);
        m_event = m_api->time_new(m_api, &when, &AnswerDeadline::expired, this);
    }
    // Freeing the event keeps it from firing into a destroyed deadline; the callers are still
    // holding the lock at this point.
    ~AnswerDeadline() {
        if (m_event)
            m_api->time_free(m_event);
    }
    AnswerDeadline(const AnswerDeadline&) = delete;
    AnswerDeadline& operator=(const AnswerDeadline&) = delete;

    // Waits for the next signal of the loop; false once the time is up.
    bool wait() {
        // Checking m_passed first matters because expired() may have signalled while nobody was
        // waiting; that signal is gone, and waiting again could block with no further wake-up.
        if (!m_passed)
            pa_threaded_mainloop_wait(m_loop);
        return !m_passed;
    }

private:
    // Sets the flag before signalling, so the woken wait() reads it as true and returns false.
    static void expired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* deadline = static_cast<AnswerDeadline*>(self);
        deadline->m_passed = true;
        pa_threaded_mainloop_signal(deadline->m_loop, 0);
    }

    pa_threaded_mainloop* m_loop;
    pa_mainloop_api* m_api;
    pa_time_event* m_event = nullptr;
    bool m_passed = false;
};

// Requests whose answer nobody waits for.
void forget(pa_operation* operation) {
    // Dropping the reference does not cancel the request; the server still carries it out.
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// When the loop's thread cannot start, m_loop stays null. From then on start() fails with
// ServerGone and the other methods do nothing.
PulseSoundOutput::PulseSoundOutput(QByteArray deviceId)
    : m_deviceId(std::move(deviceId)), m_loop(pa_threaded_mainloop_new()) {
    if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

// The stream and context go under the lock, with their callbacks cleared, before the thread is
// stopped and freed.
PulseSoundOutput::~PulseSoundOutput() {
    if (!m_loop)
        return;
    {
        Locked locked(m_loop);
        dropStream();
        dropContext();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

Result PulseSoundOutput::start(const PcmFormat& format, QIODevice* source) {
    Locked locked(m_loop);
    // A new count makes any clean-up still queued by stop() leave the stream alone.
    ++m_starts;
    // The source stays null until the end of a successful start, so a failed start leaves the
    // output stopped and fill() writes nothing.
    m_source = nullptr;
    m_written = 0;
    m_heard = 0;
    m_triggered = false;
    if (!m_loop)
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("libpulse could not start its thread"),
                       Failure::ServerGone};
    if (!format.isValid())
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("no valid sample format"),
                       Failure::NoSampleFormat};
    if (Result connected = connectContext(); !connected)
        return connected;
    // The sample type is always S16LE, so rate and channels alone decide whether the stream can be
    // reused.
    const bool sameFormat = m_stream && m_format.sampleRate == format.sampleRate &&
                            m_format.channels == format.channels;
    if (sameFormat && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        // What the server still holds belongs to the old place.
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
        // Uncorks because a previous stop() or suspend() may have corked the stream.
        forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        if (m_streamName != m_mediaName) {
            forget(
                pa_stream_set_name(m_stream, m_mediaName.toUtf8().constData(), nullptr, nullptr));
            m_streamName = m_mediaName;
        }
    } else {
        dropStream();
        if (Result opened = openStream(format); !opened)
            return opened;
    }
    // Set only once the stream is ready, so write requests that arrive earlier fill nothing.
    m_source = source;
    // The flush emptied the server's buffer before its next request says so:
    // filled at once, the new place sounds without a gap.
    fill(format.bytesFor(bufferUSecs));
    return {};
}

// Returns at once on a ready context; otherwise builds and connects a new one.
Result PulseSoundOutput::connectContext() {
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return {};
    // A context that lost its server stays lost: a new one for a new server.
    dropStream();
    dropContext();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME,
                     QCoreApplication::applicationName().toUtf8().constData());
    // The desktop file name serves as both the application id and its icon name, and is skipped
    // when empty.
    if (const QByteArray id = QGuiApplication::desktopFileName().toUtf8(); !id.isEmpty()) {
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, id.constData());
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, id.constData());
    }
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), nullptr, props);
    pa_proplist_free(props);
    if (!m_context)
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("libpulse made no context"),
                       Failure::ServerGone};
    pa_context_set_state_callback(m_context, &PulseSoundOutput::contextStateChanged, this);
    // Starts as a timeout, so a deadline that runs out is reported as one.
    int error = PA_ERR_TIMEOUT;
    // With NOAUTOSPAWN no server is launched; if none is running, the connect fails.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        AnswerDeadline deadline(m_loop, answerUSecs);
        // Each pass is woken by contextStateChanged or by the deadline. It ends on READY, on a
        // failed or terminated state, or when the time is up.
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY)
                return {};
            if (!PA_CONTEXT_IS_GOOD(state)) {
                error = pa_context_errno(m_context);
                break;
            }
            if (!deadline.wait())
                break;
        }
    } else {
        error = pa_context_errno(m_context);
    }
    Failure failure{Failure::Kind::SoundOutputUnavailable,
                    {},
                    QString::fromUtf8(pa_strerror(error)),
                    Failure::ServerGone};
    // Without a ready context nothing is kept, so the next start() tries again from scratch.
    dropContext();
    return failure;
}

Result PulseSoundOutput::openStream(const PcmFormat& format) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(format.sampleRate),
                              static_cast<uint8_t>(format.channels)};
    // Checked before the uint8_t cast in the spec would be trusted, since that cast wraps a count
    // above 255.
    if (format.channels > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&spec))
        return Failure{Failure::Kind::SoundOutputUnavailable,
                       {},
                       QStringLiteral("no valid sample format"),
                       Failure::NoSampleFormat};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(m_context, m_mediaName.toUtf8().constData(), &spec,
                                           nullptr, props);
    pa_proplist_free(props);
    if (!m_stream)
        return streamFailure(Failure::Kind::SoundOutputUnavailable, Failure::DeviceNotOpened);
    pa_stream_set_state_callback(m_stream, &PulseSoundOutput::streamStateChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseSoundOutput::streamWritable, this);
    pa_buffer_attr attr;
    // Fields set to -1 are left to the server; only the target length and the request size are
    // chosen here.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(format.bytesFor(bufferUSecs));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(format.bytesFor(requestUSecs));
    attr.fragsize = static_cast<uint32_t>(-1);
    // The buffer stands for the whole way to the speaker, the sink's own
    // buffer included, so that a pause or seek is heard at once.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    // An empty id becomes null, which lets the server pick its default sink.
    const char* device = m_deviceId.isEmpty() ? nullptr : m_deviceId.constData();
    if (pa_stream_connect_playback(m_stream, device, &attr, flags, nullptr, nullptr) >= 0) {
        AnswerDeadline deadline(m_loop, answerUSecs);
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(m_stream);
            if (state == PA_STREAM_READY) {
                m_format = format;
                m_streamName = m_mediaName;
                return {};
            }
            if (!PA_STREAM_IS_GOOD(state) || !deadline.wait())
                break;
        }
    }
    // PA_ERR_NOENTITY means no sink exists under the requested name, which is told apart from
    // other failures to open.
    const int reason = pa_context_errno(m_context) == PA_ERR_NOENTITY ? Failure::NoSoundDevice
                                                                      : Failure::DeviceNotOpened;
    Failure failure = streamFailure(Failure::Kind::SoundOutputUnavailable, reason);
    dropStream();
    return failure;
}

Failure PulseSoundOutput::streamFailure(Failure::Kind kind, int reason) const {
    return {kind, {}, QString::fromUtf8(pa_strerror(pa_context_errno(m_context))), reason};
}

void PulseSoundOutput::dropStream() {
    if (!m_stream)
        return;
    // The callbacks are cleared before disconnecting, so the disconnect's own state change hands
    // nothing to onStateChanged.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseSoundOutput::dropContext() {
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

// Writes what the server asks for, and at least `atLeast` bytes.
void PulseSoundOutput::fill(qint64 atLeast) {
    // Nothing is written before start() has set a source, after stop(), or while the stream is not
    // ready.
    if (!m_source || !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // libpulse returns (size_t)-1 on error.
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == static_cast<size_t>(-1))
        return;
    const qint64 frame = m_format.bytesPerFrame();
    qint64 wanted = std::max(static_cast<qint64>(writable), atLeast);
    // Rounds down to whole frames: with 4-byte frames, 1002 bytes become 1000.
    wanted -= wanted % frame;
    while (wanted > 0) {
        void* data = nullptr;
        size_t size = static_cast<size_t>(wanted);
        // The buffer libpulse gives may be smaller than asked for, so its size is rounded to whole
        // frames again.
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            return;
        size -= size % static_cast<size_t>(frame);
        const qint64 got = size ? m_source->read(static_cast<char*>(data), qint64(size)) : 0;
        // When the source gives nothing or fails, the begun write is cancelled and filling stops
        // for this request.
        if (got <= 0) {
            pa_stream_cancel_write(m_stream);
            break;
        }
        if (pa_stream_write(m_stream, data, static_cast<size_t>(got), nullptr, 0,
                            PA_SEEK_RELATIVE) < 0)
            return;
        // m_written counts every byte handed to the server since start(); processedUSecs() builds
        // on it.
        m_written += got;
        wanted -= got;
    }
    // The last of a run shorter than the prebuffer would wait for more.
    if (m_source->atEnd() && !std::exchange(m_triggered, true))
        forget(pa_stream_trigger(m_stream, nullptr, nullptr));
}

void PulseSoundOutput::suspend() {
    Locked locked(m_loop);
    // Only a started output on a ready stream is corked; otherwise this does nothing.
    if (m_source && m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY)
        forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
}

void PulseSoundOutput::resume() {
    Locked locked(m_loop);
    if (m_source && m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY)
        forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
}

// Silent at once; the stream goes on the next turn, unless a start() on
// this turn takes it over.
void PulseSoundOutput::stop() {
    Locked locked(m_loop);
    m_source = nullptr;
    if (!m_stream)
        return;
    if (pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        // Corking, then flushing, silences the stream at once and drops what the server still
        // held.
        forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
    }
    // The start count taken here lets a start() on the same turn keep the stream it reuses.
    QTimer::singleShot(0, &m_caller, [this, starts = m_starts] {
        Locked later(m_loop);
        if (starts == m_starts && !m_source)
            dropStream();
    });
}

qint64 PulseSoundOutput::processedUSecs() const {
    Locked locked(m_loop);
    if (!m_source || !m_stream)
        return 0;
    // What was written and is not yet heard: in the server's buffer and the
    // sink's. Unknown just after a flush, until the server tells again.
    pa_usec_t latency = 0;
    int negative = 0;
    // On success, heard time is the written time minus what is still pending. A negative latency
    // counts as nothing pending.
    if (pa_stream_get_latency(m_stream, &latency, &negative) == 0) {
        const qint64 written = m_format.usecsFor(m_written);
        const qint64 pending = negative ? 0 : static_cast<qint64>(latency);
        // The clamp never lets the result go back or pass what was written. For example, with
        // 1,000,000 µs written and 150,000 pending it gives 850,000; a later reading of 840,000
        // leaves it at 850,000.
        m_heard = std::clamp(written - pending, m_heard, written);
    }
    // When the latency is unknown, the last value stands.
    return m_heard;
}

void PulseSoundOutput::setMediaName(const QString& name) {
    m_mediaName = name;
}

void PulseSoundOutput::onWritable() {
    Locked locked(m_loop);
    fill();
}

// The server or the device went away: the stream (and a lost context) goes,
// and a running output says so. Runs on the caller's thread, from its event
// loop, so the handler may start the output again.
void PulseSoundOutput::onStateChanged() {
    Failure failure;
    bool broke = false;
    {
        Locked locked(m_loop);
        // The context and stream may have been dropped, or a new start() may have replaced them,
        // before this queued call runs.
        const bool serverLost = m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
        const bool streamLost = m_stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
        if (!serverLost && !streamLost)
            return;
        failure = streamFailure(Failure::Kind::SoundOutputFailed,
                                serverLost ? Failure::ServerGone : Failure::DeviceGone);
        dropStream();
        if (serverLost)
            dropContext();
        // A failure is reported only if the output was started; either way the stream is dropped.
        broke = std::exchange(m_source, nullptr) != nullptr;
    }
    // Reported after the lock is released, so the handler runs without the lock held.
    if (broke)
        reportFailure(failure);
}

// The loop's thread hands work to the caller's; one pending call of each
// kind is enough.
void PulseSoundOutput::hand(std::atomic_bool& pending, void (PulseSoundOutput::*work)()) {
    // A request arriving while one is already queued is dropped, because the queued call does the
    // same work.
    if (pending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &m_caller,
        [this, &pending, work] {
            // The flag is cleared before the work runs, so a request that arrives during it queues
            // a fresh call.
            pending = false;
            (this->*work)();
        },
        Qt::QueuedConnection);
}

void PulseSoundOutput::contextStateChanged(pa_context* context, void* self) {
    auto* output = static_cast<PulseSoundOutput*>(self);
    // The signal wakes a start() waiting in connectContext() for the state to change.
    pa_threaded_mainloop_signal(output->m_loop, 0);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        output->hand(output->m_statePending, &PulseSoundOutput::onStateChanged);
}

void PulseSoundOutput::streamStateChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseSoundOutput*>(self);
    // Wakes a start() waiting in openStream(); only a failed or terminated state is handed to the
    // caller's thread.
    pa_threaded_mainloop_signal(output->m_loop, 0);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        output->hand(output->m_statePending, &PulseSoundOutput::onStateChanged);
}

// The byte count is not used: fill() asks the stream for the writable size itself.
void PulseSoundOutput::streamWritable(pa_stream*, size_t, void* self) {
    auto* output = static_cast<PulseSoundOutput*>(self);
    output->hand(output->m_writePending, &PulseSoundOutput::onWritable);
}

} // namespace belvor

belvor::SoundOutput* belvor_make_sound_output(const char* deviceId) {
    // The caller owns the new output and must delete it.
    return new belvor::PulseSoundOutput(QByteArray(deviceId));
}
