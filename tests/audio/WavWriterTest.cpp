/*
 * Checks WavWriter against the file a reader would find on disk. It writes known sample ramps and
 * reads the file back after every block. These reads confirm that the header matches the data so
 * far and that the writer turns RIFF into RF64 once the size limit is passed. The other tests
 * cover failed opens, which must give the expected Failure kind, path, errno and message, and a
 * disk that refuses mid-block, simulated with a process file size limit, where only whole frames
 * must be kept. The last test checks that finish() reports a target that was removed or replaced
 * while writing.
 */
#include "WavWriter.h"
#include "TestMedia.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using belvor::Failure;
using belvor::Result;
using belvor::WavWriter;

namespace {

// Sample i is (i*37) mod 65536 minus 32768, always within int16. For example, i=0 gives -32768 and
// i=1 gives -32731, so any shifted or dropped sample shows up in a comparison.
std::vector<int16_t> ramp(qint64 count) {
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        samples[size_t(i)] = int16_t((i * 37) % 65536 - 32768);
    return samples;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, so dataOffset returns -1 and the comparisons fail
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Offset of the data chunk's body: 44 for the plain header, 80 with ds64 room.
qint64 dataOffset(const QByteArray& bytes) {
    // The first "data" is the chunk id in the header, ahead of any sample bytes; the +8 skips that
    // id and its 4-byte size field.
    const qsizetype at = bytes.indexOf("data");
    return at < 0 ? -1 : at + 8;
}

// Limits the size of files this process writes while it lives, as a full
// disk would, without filling a real one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The previous limit is saved so that the destructor can restore it, which it does even if
        // setrlimit failed; ok() reports whether the limit was applied.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        // Only the soft limit is lowered; the hard limit stays as it was.
        limited.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

} // namespace

class WavWriterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void headerAgreesAfterEveryBlock_data();
    void headerAgreesAfterEveryBlock();
    void unwritableTarget_data();
    void unwritableTarget();
    void writeFailsMidway();
    void finishTellsALostTarget_data();
    void finishTellsALostTarget();

private:
    QTemporaryDir m_dir;
};

void WavWriterTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void WavWriterTest::headerAgreesAfterEveryBlock_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<quint64>("sizeLimit");
    QTest::addColumn<quint64>("expectedBytes");
    QTest::addColumn<qint64>("headerBytes");
    QTest::addColumn<bool>("endsRf64");
    QTest::addColumn<bool>("endsFull"); // writes stop at the size limit

    const quint64 plain = WavWriter::DefaultSizeLimit;
    QTest::newRow("stereo") << 2 << 44100 << plain << quint64(0) << qint64(44) << false << false;
    QTest::newRow("mono 8000") << 1 << 8000 << plain << quint64(120000) << qint64(44) << false
                               << false;
    // 60000 stereo samples are 120000 data bytes, well past the 50000 limit. Because the expected
    // size is above the limit, the data starts at 80 on every pass, while the mono row below, with
    // the same expectation under the default limit, keeps a 44-byte header.
    QTest::newRow("grows past the limit: RF64")
        << 2 << 48000 << quint64(50000) << quint64(120000) << qint64(80) << true << false;
    // The expected 40000 bytes fit under the limit, so there is no ds64 room, and the test expects
    // a write to fail with EFBIG and the file to stay RIFF.
    QTest::newRow("expected just under the limit")
        << 1 << 22050 << quint64(50000) << quint64(40000) << qint64(44) << false << true;
}

// Read back after every block, as a reader would find the file if the
// program ended there: a valid WAV holding exactly what was written so far.
void WavWriterTest::headerAgreesAfterEveryBlock() {
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(quint64, sizeLimit);
    QFETCH(quint64, expectedBytes);
    QFETCH(qint64, headerBytes);
    QFETCH(bool, endsRf64);
    QFETCH(bool, endsFull);

    const QString path = m_dir.filePath(QString("block %1.wav").arg(QTest::currentDataTag()));
    WavWriter writer(sizeLimit);
    const Result opened = writer.open(path, rate, channels, expectedBytes);
    QVERIFY2(opened, qPrintable(logText(opened)));
    const std::vector<int16_t> samples = ramp(60000);
    // 3001 does not divide the frame count, so the last block is partial; stereo has 30000 frames,
    // which is 9 full blocks and 2991 more.
    const qint64 blockFrames = 3001;
    qint64 written = 0;
    bool full = false;
    while (written * channels < qint64(samples.size()) && !full) {
        const qint64 frames = std::min(blockFrames, qint64(samples.size()) / channels - written);
        if (const Result wrote = writer.write(samples.data() + written * channels, frames);
            !wrote) {
            QVERIFY(endsFull);
            QCOMPARE(wrote.failure(), Failure::fromWriteError(path, EFBIG));
            full = true;
        }
        // The count is taken from dataBytes, not from the frames asked for, so a block that was
        // only partly accepted is counted as the writer reports it; each sample is 2 bytes.
        written = qint64(writer.dataBytes()) / 2 / channels;

        const QByteArray bytes = fileBytes(path);
        QCOMPARE(dataOffset(bytes), headerBytes);
        QCOMPARE(qint64(bytes.size()), headerBytes + written * channels * 2);
        const testmedia::Wav wav = testmedia::readWav(path);
        QVERIFY(wav.valid);
        QCOMPARE(wav.channels, channels);
        QCOMPARE(wav.rate, rate);
        QCOMPARE(wav.samples.size(), size_t(written * channels));
        QVERIFY(std::equal(wav.samples.begin(), wav.samples.end(), samples.begin()));
        // The RIFF size field is the file size minus 8. Once that passes the limit the file must
        // be RF64; below it, the field must equal size minus 8 exactly.
        const bool beyond = quint64(bytes.size() - 8) > sizeLimit;
        QCOMPARE(bytes.left(4), QByteArray(beyond ? "RF64" : "RIFF"));
        QCOMPARE(writer.isRf64(), beyond);
        if (!beyond)
            QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    }
    QCOMPARE(full, endsFull);
    QCOMPARE(writer.isRf64(), endsRf64);
    if (endsFull)
        QVERIFY(writer.dataBytes() + headerBytes - 8 <= sizeLimit);
    writer.close();
    QVERIFY(testmedia::readWav(path).valid);
}

void WavWriterTest::unwritableTarget_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    QTest::addColumn<Failure::Kind>("kind");

    using Kind = Failure::Kind;
    QTest::newRow("no such folder") << "missing/out.wav" << ENOENT << Kind::TargetFolderMissing;
    QTest::newRow("parent is a file")
        << "plain-file/out.wav" << ENOTDIR << Kind::TargetFolderMissing;
    QTest::newRow("a folder") << "." << EEXIST << Kind::TargetExists;
    // Never overwritten, nor followed through a link to somewhere else.
    QTest::newRow("an existing file") << "plain-file" << EEXIST << Kind::TargetExists;
    QTest::newRow("a dangling link") << "dangling.wav" << EEXIST << Kind::TargetExists;
}

void WavWriterTest::unwritableTarget() {
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(Failure::Kind, kind);

    QFile plain(m_dir.filePath("plain-file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString dangling = m_dir.filePath("dangling.wav");
    // Earlier rows leave the link in place, so it is created only once; it points into a folder
    // that does not exist.
    if (!QFileInfo(dangling).isSymLink())
        QVERIFY(QFile::link(m_dir.filePath("nowhere/out.wav"), dangling));
    const QString path = m_dir.filePath(target);
    WavWriter writer;
    const Result opened = writer.open(path, 44100, 2);
    QVERIFY(!opened);
    QVERIFY(!writer.isOpen());
    // A Failure compares by kind, path, the system message for the errno, and the errno itself.
    const Failure expected{kind, path, QString::fromLocal8Bit(std::strerror(error)), error};
    QCOMPARE(opened.failure(), expected);
    const int16_t samples[4] = {};
    // A writer whose open failed must also refuse writes.
    QVERIFY(!writer.write(samples, 2));
}

// The disk refuses part-way through a block (here a file size limit, which
// fails writes the way a full disk does): the file keeps the whole sample
// frames before that point, its header matching.
void WavWriterTest::writeFailsMidway() {
    const QString path = m_dir.filePath("limited.wav");
    const std::vector<int16_t> samples = ramp(40000);
    WavWriter writer;
    QVERIFY(writer.open(path, 44100, 2));
    {
        // The limit allows the 44-byte header plus 30003 bytes, which is not a multiple of the
        // 4-byte stereo frame. Seven blocks of 4000 bytes fit; the eighth crosses the limit, and
        // only the 30000 bytes of whole frames (7500 frames, 15000 samples) may remain.
        const FileSizeLimit limit(44 + 30003);
        QVERIFY(limit.ok());
        qint64 written = 0;
        Result wrote;
        while (wrote && written < 20000) {
            wrote = writer.write(samples.data() + written * 2, 1000);
            written += 1000;
        }
        QVERIFY(!wrote);
        QCOMPARE(wrote.failure().kind, Failure::Kind::TooLarge);
        QCOMPARE(wrote.failure().path, path);
        QCOMPARE(wrote.failure().systemReason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    // The limit is lifted when the scope closes, before the file is read back; the failed write
    // has already closed the writer.
    QVERIFY(!writer.isOpen());
    QCOMPARE(writer.dataBytes(), quint64(30000));
    QCOMPARE(QFileInfo(path).size(), qint64(44 + 30000));
    const testmedia::Wav wav = testmedia::readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.samples.size(), size_t(15000));
    QVERIFY(std::equal(wav.samples.begin(), wav.samples.end(), samples.begin()));
}

// The file or its folder removed, or the name taken by another file, before
// the end: the samples went nowhere the user can find, and finish() says so.
void WavWriterTest::finishTellsALostTarget_data() {
    QTest::addColumn<QString>("loss");
    QTest::newRow("still there") << "";
    QTest::newRow("file removed") << "file";
    QTest::newRow("folder removed") << "folder";
    QTest::newRow("name taken by another file") << "replaced";
}

void WavWriterTest::finishTellsALostTarget() {
    QFETCH(QString, loss);
    // Each row gets its own folder, so removing it leaves m_dir and the other rows untouched.
    QTemporaryDir folder(m_dir.filePath("lost-XXXXXX"));
    QVERIFY(folder.isValid());
    // The name is not ASCII, so the path goes through local filename encoding.
    const QString path = folder.filePath("目标.wav");
    const std::vector<int16_t> samples = ramp(4000);
    WavWriter writer;
    QVERIFY(writer.open(path, 44100, 2));
    QVERIFY(writer.write(samples.data(), 1000));
    if (loss == u"file" || loss == u"replaced")
        QVERIFY(QFile::remove(path));
    if (loss == u"folder")
        QVERIFY(folder.remove());
    if (loss == u"replaced") {
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    // The write after the loss is still reported as successful; only finish() is expected to
    // notice the loss.
    QVERIFY(writer.write(samples.data() + 2000, 1000));
    const Result finished = writer.finish();
    QCOMPARE(finished.ok(), loss.isEmpty());
    QVERIFY(!writer.isOpen());
    if (loss.isEmpty()) {
        // The two writes of 1000 stereo frames cover samples 0 to 3999, which is the whole ramp.
        QCOMPARE(testmedia::readWav(path).samples, samples);
    } else {
        QCOMPARE(finished.failure().kind, Failure::Kind::TargetVanished);
        QCOMPARE(finished.failure().path, path);
        QCOMPARE(finished.failure().systemReason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
}

QTEST_GUILESS_MAIN(WavWriterTest)
#include "WavWriterTest.moc"
