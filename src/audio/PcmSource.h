#pragma once

#include "Failure.h"

#include <QIODevice>

#include <cstdint>
#include <vector>

namespace belvor {

class MpegStream;

// The pull source a SoundOutput reads: 16-bit PCM decoded from the stream on
// demand, from wherever the stream stands. Read-only and sequential.
class PcmSource : public QIODevice {
    Q_OBJECT
public:
    explicit PcmSource(MpegStream& stream, QObject* parent = nullptr);

    // Opens the source afresh after the stream was moved to a new place; it
    // gives the samples before output sample `endSample` and then ends.
    void restart(qint64 endSample);
    // The stream gave its last sample, or could give no more.
    bool isFinished() const { return m_finished; }
    // Why the stream gave out before the end sample: it vanished, shrank or
    // stopped decoding. Null when it reached the end or goes on.
    const Failure* failure() const { return m_failed ? &m_failure : nullptr; }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_finished; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    MpegStream& m_stream;
    std::vector<int16_t> m_samples;
    qint64 m_endSample = 0;
    bool m_finished = false;
    bool m_failed = false;
    Failure m_failure;
};

} // namespace belvor
