#pragma once

#include "Failure.h"

#include <QAudioFormat>
#include <QObject>

class QIODevice;

namespace belvor {

// The sound device, fed by pull. Life cycle:
//   start(format, source) -> [suspend() <-> resume()]* -> stop()
// start() may follow stop() and replaces any output still running. While
// started, the device reads `source` on this object's thread whenever it wants
// more data; the caller keeps owning the source, which must stay open until
// stop(). A source that has nothing more returns 0 and answers atEnd() true.
// All calls come from the thread this object lives in.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fails (SoundOutputUnavailable) when there is no device or sound server,
    // or the device refuses the format or cannot be opened.
    virtual Result start(const QAudioFormat& format, QIODevice* source) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Drops whatever is still buffered; harmless when not started. May run
    // the event loop (Qt's PulseAudio sink does), so callers put their own
    // state in order first.
    virtual void stop() = 0;
    // Microseconds of audio played since the last start(), as far as the
    // device has actually sounded it (0 when not started).
    virtual qint64 processedUSecs() const = 0;

signals:
    // The device broke down while started (lost sound server, I/O error):
    // SoundOutputFailed. The output is stopped by then and may be started again.
    void failed(const belvor::Failure& failure);
};

} // namespace belvor
