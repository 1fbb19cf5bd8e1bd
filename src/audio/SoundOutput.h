#pragma once

#include "Failure.h"

#include <QtGlobal>

#include <functional>

class QIODevice;
class QString;

namespace belvor {

// What the sound device is fed: interleaved signed 16-bit samples.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    int bytesPerFrame() const { return channels * 2; }
    // 64-bit counts: hours of audio overflow 32 bits.
    qint64 bytesFor(qint64 usecs) const { return usecs * sampleRate / 1'000'000 * bytesPerFrame(); }
    qint64 usecsFor(qint64 bytes) const { return bytes / bytesPerFrame() * 1'000'000 / sampleRate; }
};

// The sound device, fed by pull. Life cycle:
//   start(format, source) -> [suspend() <-> resume()]* -> stop()
// start() may follow stop() and replaces any output still running, dropping
// what it had not sounded yet; a device keeps its stream to the sound server
// across such a start() (and across a stop() followed by start() before the
// event loop turns), so that moving the output leaves no gap. While
// started, the device reads `source` on the caller's thread whenever it wants
// more data; the caller keeps owning the source, which must stay open until
// stop(). A source that has nothing more returns 0 and answers atEnd() true.
// All calls come from one thread.
//
// A plain interface without Qt's meta-object, so that the real device can
// live in a module the program loads only when it first plays.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Fails (SoundOutputUnavailable) when there is no device or sound server,
    // or the device refuses the format or cannot be opened.
    virtual Result start(const PcmFormat& format, QIODevice* source) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Silent by the next turn of the event loop; drops whatever is still
    // buffered; harmless when not started. Never runs the event loop.
    virtual void stop() = 0;
    // Microseconds of audio played since the last start(), as far as the
    // device has actually sounded it (0 when not started).
    virtual qint64 processedUSecs() const = 0;
    // What the sound server shows for the stream (a mixer's line): the
    // song's file name. Taken from the next start() on.
    virtual void setMediaName(const QString& name) = 0;

    // Called when the device breaks down while started (lost sound server,
    // I/O error): SoundOutputFailed. The output is stopped by then and may be
    // started again. Never called from inside one of the device's own calls
    // or signals, so the handler may start it again at once.
    void onFailure(std::function<void(const Failure&)> handler) {
        m_onFailure = std::move(handler);
    }

protected:
    void reportFailure(const Failure& failure) const {
        if (m_onFailure)
            m_onFailure(failure);
    }

private:
    std::function<void(const Failure&)> m_onFailure;
};

} // namespace belvor
