/*
 * Writes a 16-bit PCM WAV file through a raw POSIX descriptor, rewriting the whole header at
 * offset 0 after every block of samples so that the sizes on disk always match the data behind
 * them. The header is either 44 bytes, or 80 when room was reserved: a JUNK chunk that turns into
 * a ds64 chunk, and RIFF into RF64, once the data passes the size limit. Calls go open(), write()
 * any number of times, then finish(). HeaderBuilder lays out each header in memory before it is
 * written in one piece.
 */
#include "WavWriter.h"

#include "AudioLog.h"
#include "WriteFully.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace belvor {

namespace {

// Three 64-bit fields and a 32-bit table length make 28 bytes; a reserved file holds the same 28
// bytes as zeros inside JUNK until it becomes RF64.
constexpr quint32 Ds64BodyBytes = 28; // RIFF size, data size, sample count, table length
constexpr quint32 FmtBodyBytes = 16;
// 12 bytes for "RIFF", its size and "WAVE", plus an 8-byte header for each chunk, give the classic
// 44; the reserved layout adds 8 + 28 to make 80.
constexpr quint64 PlainHeaderBytes = 12 + 8 + FmtBodyBytes + 8;
constexpr quint64 ReservedHeaderBytes = PlainHeaderBytes + 8 + Ds64BodyBytes;
// Written into the 32-bit RIFF and data size fields of an RF64 file, so readers take the real
// sizes from ds64.
constexpr quint32 SizeInDs64 = 0xFFFFFFFFu;

// Each call appends at m_size; std::exchange hands back the old offset and advances it. The
// largest header writeHeader builds is exactly ReservedHeaderBytes, the size of the buffer.
class HeaderBuilder {
public:
    void tag(const char* id) { std::memcpy(m_bytes + std::exchange(m_size, m_size + 4), id, 4); }
    void u16(quint16 v) { qToLittleEndian(v, m_bytes + std::exchange(m_size, m_size + 2)); }
    void u32(quint32 v) { qToLittleEndian(v, m_bytes + std::exchange(m_size, m_size + 4)); }
    void u64(quint64 v) { qToLittleEndian(v, m_bytes + std::exchange(m_size, m_size + 8)); }
    void zeros(int n) { std::memset(m_bytes + std::exchange(m_size, m_size + n), 0, n); }
    const unsigned char* data() const { return m_bytes; }
    int size() const { return m_size; }

private:
    unsigned char m_bytes[ReservedHeaderBytes] = {};
    int m_size = 0;
};

} // namespace

WavWriter::WavWriter(quint64 sizeLimit) : m_sizeLimit(sizeLimit) {
}

WavWriter::~WavWriter() {
    close();
}

Result WavWriter::open(const QString& path, int sampleRate, int channels,
                       quint64 expectedDataBytes) {
    close();
    m_path = path;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_dataBytes = 0;
    m_rf64 = false;
    // Room for the ds64 chunk is kept only when the data may outgrow the
    // 32-bit sizes; every other file gets the plain 44-byte header.
    m_reserved = PlainHeaderBytes - 8 + expectedDataBytes > m_sizeLimit;
    m_fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return fail(errno);
    return writeHeader();
}

Result WavWriter::writeHeader() {
    const quint64 headerBytes = m_reserved ? ReservedHeaderBytes : PlainHeaderBytes;
    // RIFF size counts everything after its first 8 bytes: a plain header with 1000 data bytes
    // gives 1036.
    const quint64 riffBytes = headerBytes - 8 + m_dataBytes;
    const int blockAlign = m_channels * 2;
    HeaderBuilder h;
    h.tag(m_rf64 ? "RF64" : "RIFF");
    h.u32(m_rf64 ? SizeInDs64 : quint32(riffBytes));
    h.tag("WAVE");
    if (m_reserved) {
        // The same 36 bytes are JUNK before the switch and ds64 after it, so the data never moves
        // when the file becomes RF64.
        h.tag(m_rf64 ? "ds64" : "JUNK");
        h.u32(Ds64BodyBytes);
        if (m_rf64) {
            h.u64(riffBytes);
            h.u64(m_dataBytes);
            h.u64(m_dataBytes / blockAlign);
            h.u32(0);
        } else {
            h.zeros(Ds64BodyBytes);
        }
    }
    h.tag("fmt ");
    h.u32(FmtBodyBytes);
    h.u16(1); // plain PCM
    h.u16(quint16(m_channels));
    h.u32(quint32(m_sampleRate));
    // Byte rate, e.g. 44100 Hz stereo: 44100 × 4 = 176400.
    h.u32(quint32(m_sampleRate * blockAlign));
    h.u16(quint16(blockAlign));
    h.u16(16);
    h.tag("data");
    h.u32(m_rf64 ? SizeInDs64 : quint32(m_dataBytes));
    // One write for the whole header, so it never shows half an update.
    if (!writeFully(m_fd, h.data(), size_t(h.size()), 0))
        return fail(errno);
    return {};
}

Result WavWriter::write(const int16_t* samples, qint64 sampleFrames) {
    if (m_fd < 0)
        return Failure{Failure::Kind::WriteFailed, m_path, {}};
    const quint64 blockAlign = quint64(m_channels) * 2;
    const quint64 headerBytes = m_reserved ? ReservedHeaderBytes : PlainHeaderBytes;
    quint64 bytes = quint64(std::max<qint64>(sampleFrames, 0)) * blockAlign;
    bool tooBig = false;
    // A plain header keeps 36 + m_dataBytes within the limit, so room cannot underflow. Example,
    // default limit, stereo, 4294967200 bytes already written: room = 4294967295 − 36 − 4294967200
    // = 59, cut to 56 bytes of whole frames.
    if (!m_reserved && headerBytes - 8 + m_dataBytes + bytes > m_sizeLimit) {
        // Without room for ds64 the file ends where the 32-bit sizes do.
        const quint64 room = m_sizeLimit - (headerBytes - 8) - m_dataBytes;
        bytes = room / blockAlign * blockAlign;
        tooBig = true;
    }
    std::vector<unsigned char> little;
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(samples);
    // Only big-endian hosts need a byte-swapped copy; on little-endian ones the samples go out as
    // they are.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        little.resize(bytes);
        qToLittleEndian<qint16>(samples, qsizetype(bytes / 2), little.data());
        raw = little.data();
    }
    size_t done = 0;
    const bool written =
        writeFully(m_fd, raw, size_t(bytes), off_t(headerBytes + m_dataBytes), &done);
    // Saved at once, because ftruncate and writeHeader below may change errno before it is
    // reported.
    const int writeError = errno;
    const quint64 whole = done / blockAlign * blockAlign;
    if (whole != done) {
        // A partial sample frame is cut off so data and header agree.
        if (::ftruncate(m_fd, off_t(headerBytes + m_dataBytes + whole)) != 0)
            return fail(errno);
    }
    m_dataBytes += whole;
    // Once the data passes the limit, the header stays RF64 for the rest of the file.
    if (m_reserved && !m_rf64 && headerBytes - 8 + m_dataBytes > m_sizeLimit)
        m_rf64 = true;
    // The header is rewritten even when the write fell short, so the part that did land is counted
    // before any failure is returned.
    if (Result header = writeHeader(); !header)
        return header;
    if (!written)
        return fail(writeError);
    // The largest size a WAV file can state counts as the system's limit.
    if (tooBig)
        return fail(EFBIG);
    return {};
}

Result WavWriter::finish() {
    if (m_fd < 0)
        return Failure{Failure::Kind::WriteFailed, m_path, {}};
    struct stat written {};
    struct stat named {};
    if (::fstat(m_fd, &written) != 0)
        return fail(errno);
    // A link count of 0 means the open file was unlinked; a path that now stats to another device
    // or inode means a different file took the name.
    if (written.st_nlink == 0 || ::stat(QFile::encodeName(m_path).constData(), &named) != 0 ||
        named.st_dev != written.st_dev || named.st_ino != written.st_ino) {
        Failure lost = Failure::fromWriteError(m_path, ENOENT);
        lost.kind = Failure::Kind::TargetVanished;
        return fail(std::move(lost));
    }
    close();
    return {};
}

void WavWriter::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool WavWriter::isOpen() const {
    return m_fd >= 0;
}

quint64 WavWriter::dataBytes() const {
    return m_dataBytes;
}

bool WavWriter::isRf64() const {
    return m_rf64;
}

Failure WavWriter::fail(int error) {
    return fail(Failure::fromWriteError(m_path, error));
}

Failure WavWriter::fail(Failure failure) {
    // Every failure closes the descriptor, so any later write() or finish() returns WriteFailed.
    close();
    qCInfo(lcAudio) << "cannot write the WAV file:" << failure;
    return failure;
}

} // namespace belvor
