#pragma once

#include "Failure.h"

#include <QString>

#include <cstdint>

namespace belvor {

// Writes a 16-bit PCM WAV file whose header agrees with its data after every
// write(): the sizes are brought up to date as soon as a block is on disk, so a
// file cut off at any point (stopped, process ended or killed) is a valid WAV
// of whole sample frames. Data beyond the 32-bit size fields is written as
// RF64, for which room is kept when open() is told the data may grow that big.
class WavWriter {
public:
    // Largest size the 32-bit RIFF fields can state; tests pass a small one.
    static constexpr quint64 DefaultSizeLimit = 0xFFFFFFFFull;

    explicit WavWriter(quint64 sizeLimit = DefaultSizeLimit);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file, which must not exist yet (not even as a dangling
    // symbolic link), and writes a header for no data.
    // `expectedDataBytes` is how much data is likely to come (0: unknown).
    Result open(const QString& path, int sampleRate, int channels, quint64 expectedDataBytes = 0);
    // Appends whole sample frames (one sample per channel, interleaved).
    // Fails when the disk refuses (full, size limit, I/O error); what was
    // written before stays in the file, its header matching, and the file is
    // closed.
    Result write(const int16_t* samples, qint64 sampleFrames);
    // Closes the file once all is written, checking that it is still there:
    // fails (TargetVanished) when it was removed meanwhile (itself, or its
    // folder) or another file took its name, so the data went nowhere.
    Result finish();
    void close();
    bool isOpen() const;

    quint64 dataBytes() const;
    bool isRf64() const;

private:
    Result writeHeader();
    Failure fail(int error);
    Failure fail(Failure failure);

    int m_fd = -1;
    QString m_path;
    quint64 m_sizeLimit = DefaultSizeLimit;
    int m_sampleRate = 0;
    int m_channels = 0;
    quint64 m_dataBytes = 0;
    bool m_reserved = false; // a JUNK chunk keeps room for a ds64 chunk
    bool m_rf64 = false;
};

} // namespace belvor
