/*
 * Checks MpegStream against outside decoders. make() builds each input by generating a 2.5 s
 * signal WAV and encoding it with lame, twolame or ffmpeg. The tests open the result with
 * MpegStream and compare its facts with ffprobe and the given parameters. Decoded samples are
 * compared with decodes by ffmpeg or mpg123, and a seek sweep checks them against the stream's own
 * linear decode. Damaged files are made by truncating, appending zeros or overwriting the middle,
 * and unreadable inputs must fail with a given Failure kind and zeroed facts. All files live in
 * m_dir, which initTestCase checks before any row runs.
 */
#include "MpegStream.h"
#include "StreamDecode.h"
#include "TagEdit.h"
#include "TestMedia.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using belvor::Failure;
using belvor::MpegStream;
using belvor::Result;

namespace {

// Reads all of part before opening path for append, so make() can pass the same file as both
// arguments and get exactly two copies. Returns false if part cannot be opened, if path cannot be
// opened for append, or if the write comes up short.
bool appendFile(const QString& path, const QString& part) {
    QFile in(part);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QFile out(path);
    return out.open(QIODevice::Append) && out.write(bytes) == bytes.size();
}

} // namespace

// Each data row's file name is distinct, because every row writes into the one shared temporary
// directory.
class MpegStreamTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void factsAndDecode_data();
    void factsAndDecode();
    void seekMatchesLinearDecode_data();
    void seekMatchesLinearDecode();
    void scanOutcountsTag_data();
    void scanOutcountsTag();
    void damagedInput_data();
    void damagedInput();
    void unreadableInput_data();
    void unreadableInput();

private:
    // Returns the encoded file's path, or an empty string if generating or encoding failed;
    // callers verify the result is non-empty before using it.
    QString make(const QString& name, const QString& encoder, const QStringList& args, int rate,
                 int channels);

    // Holds every generated file for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
};

void MpegStreamTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString MpegStreamTest::make(const QString& name, const QString& encoder, const QStringList& args,
                             int rate, int channels) {
    const QString wav = m_dir.filePath(name + ".src.wav");
    const QString out = m_dir.filePath(name);
    bool ok = testmedia::makeSignalWav(wav, 2.5, rate, channels);
    // Any encoder name not matched here goes to ffmpeg, with args passed through as its codec
    // options.
    if (encoder == "lame")
        ok = ok && testmedia::lame(wav, out, args);
    else if (encoder == "lame joined") // `cat a.mp3 a.mp3 > joined.mp3`
        ok = ok && testmedia::lame(wav, out, args) && appendFile(out, out);
    else if (encoder == "twolame")
        ok = ok && testmedia::twolame(wav, out, args);
    else
        ok = ok && testmedia::ffmpegEncode(wav, out, args);
    // The source WAV is deleted whether or not encoding succeeded, so failed rows leave no large
    // intermediates behind.
    QFile::remove(wav);
    return ok ? out : QString();
}

void MpegStreamTest::factsAndDecode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("cbrBitRate"); // 0 for a variable rate

    QTest::newRow("cbr 128 stereo")
        << "cbr.mp3"
        << "lame" << QStringList{"-b", "128"} << 44100 << 2 << 3 << 1152 << 128000;
    QTest::newRow("vbr xing") << "vbr.mp3"
                              << "lame" << QStringList{"-V", "2"} << 44100 << 2 << 3 << 1152 << 0;
    QTest::newRow("vbr no xing") << "vbr-t.mp3"
                                 << "lame" << QStringList{"-t", "-V", "4"} << 44100 << 2 << 3
                                 << 1152 << 0;
    QTest::newRow("abr mono") << "abr mono.mp3"
                              << "lame" << QStringList{"--abr", "96", "-m", "m"} << 44100 << 1 << 3
                              << 1152 << 0;
    // MPEG-2 and MPEG-2.5 layer III frames hold 576 samples, against 1152 for MPEG-1 layer III.
    // The layer II rows below keep 1152 even at 24000 and 16000 Hz.
    QTest::newRow("mpeg2 22050") << "m2.mp3"
                                 << "lame" << QStringList{"-b", "64"} << 22050 << 2 << 3 << 576
                                 << 64000;
    QTest::newRow("mpeg2.5 8000 mono")
        << "m25.mp3"
        << "lame" << QStringList{"-b", "16"} << 8000 << 1 << 3 << 576 << 16000;
    // The non-ASCII file name and tag text, plus 5000 bytes of ID3v2 padding, must all be passed
    // over before the first audio frame.
    QTest::newRow("mpeg1 48000 id3v2")
        << "标签 48k.mp3"
        << "lame" << QStringList{"-b",   "192",  "--tt",        "标题",
                                 "--ta", "歌手", "--add-id3v2", "--pad-id3v2-size",
                                 "5000"}
        << 48000 << 2 << 3 << 1152 << 192000;
    QTest::newRow("mpeg1 32000 id3v1")
        << "v1 only.mp3"
        << "lame" << QStringList{"-b", "96", "--tt", "Title", "--id3v1-only"} << 32000 << 2 << 3
        << 1152 << 96000;
    QTest::newRow("layer2 twolame")
        << "音乐 l2.mp2"
        << "twolame" << QStringList{"-b", "192"} << 44100 << 2 << 2 << 1152 << 192000;
    QTest::newRow("layer2 mono 24000")
        << "l2-24k.mp2"
        << "twolame" << QStringList{"-b", "64", "-m", "m"} << 24000 << 1 << 2 << 1152 << 64000;
    QTest::newRow("ffmpeg mp3 metadata")
        << "ff.mp3"
        << "ffmpeg" << QStringList{"-c:a", "libmp3lame", "-b:a", "160k", "-metadata", "title=歌曲"}
        << 44100 << 2 << 3 << 1152 << 160000;
    QTest::newRow("ffmpeg mp2 16000") << "ff16.mp2"
                                      << "ffmpeg" << QStringList{"-c:a", "mp2", "-b:a", "64k"}
                                      << 16000 << 2 << 2 << 1152 << 64000;
}

void MpegStreamTest::factsAndDecode() {
    QFETCH(QString, name);
    QFETCH(QString, encoder);
    QFETCH(QStringList, args);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, layer);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, cbrBitRate);

    const QString path = make(name, encoder, args, rate, channels);
    QVERIFY(!path.isEmpty());
    int refChannels = 0;
    int refRate = 0;
    // ffmpegDecode reports the channel count and rate it found through the two pointers. Checking
    // them first makes sure the reference describes the same stream.
    const std::vector<int16_t> reference = testmedia::ffmpegDecode(path, &refChannels, &refRate);
    QVERIFY(!reference.empty());
    QCOMPARE(refRate, rate);
    QCOMPARE(refChannels, channels);

    MpegStream stream;
    QVERIFY2(stream.open(path), qPrintable(logText(stream.failure())));
    const belvor::StreamFacts& f = stream.facts();
    // The frame count must equal ffprobe's exactly, including for the VBR file written without a
    // Xing tag.
    QCOMPARE(f.frameCount, testmedia::ffprobeFrames(path));
    QCOMPARE(f.sampleRate, rate);
    QCOMPARE(f.channels, channels);
    QCOMPARE(f.mono, channels == 1);
    QCOMPARE(f.layer, layer);
    QCOMPARE(f.samplesPerFrame, samplesPerFrame);
    // For example, 1152 * 1000 / 44100 gives about 26.12 ms. 576 samples at 22050 Hz gives the
    // same value.
    QCOMPARE(f.msPerFrame, float(samplesPerFrame * 1000.0 / rate));
    if (cbrBitRate) {
        QCOMPARE(f.bitRate, cbrBitRate);
    } else {
        // The average over the audio frames, near the file's overall rate.
        const double overall = QFileInfo(path).size() * 8.0 / (f.totalSamples / double(rate));
        QVERIFY2(qAbs(f.bitRate - overall) < overall * 0.06,
                 qPrintable(QString("%1 vs %2").arg(f.bitRate).arg(overall)));
    }

    const std::vector<int16_t> decoded = decodeAll(stream);
    // Samples are interleaved, so the vector holds totalSamples per channel times the channel
    // count.
    QCOMPARE(qint64(decoded.size()), f.totalSamples * channels);
    QCOMPARE(decoded.size(), reference.size());
    QVERIFY(testmedia::maxDifference(decoded, reference) <= 1);
    // After a full decode the position sits exactly at the end of the timeline.
    QCOMPARE(stream.samplePosition(), f.totalSamples);
}

void MpegStreamTest::seekMatchesLinearDecode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    // Low bit rates lean hardest on the bit reservoir of earlier frames.
    QTest::newRow("cbr 32 gapless") << "seek32.mp3"
                                    << "lame" << QStringList{"-b", "32"} << 44100 << 2;
    QTest::newRow("vbr no xing") << "seekvbr.mp3"
                                 << "lame" << QStringList{"-t", "-V", "6"} << 44100 << 2;
    QTest::newRow("mpeg2.5 8 kbps") << "seek8.mp3"
                                    << "lame" << QStringList{"-b", "8"} << 8000 << 1;
    QTest::newRow("layer2") << "seek.mp2"
                            << "twolame" << QStringList{"-b", "128"} << 32000 << 2;
    QTest::newRow("layer2 mono") << "seek-mono.mp2"
                                 << "twolame" << QStringList{"-b", "48", "-m", "m"} << 22050 << 1;
    QTest::newRow("joined, first tag only")
        << "seek-joined.mp3"
        << "lame joined" << QStringList{"-b", "32"} << 44100 << 2;
}

void MpegStreamTest::seekMatchesLinearDecode() {
    QFETCH(QString, name);
    QFETCH(QString, encoder);
    QFETCH(QStringList, args);
    QFETCH(int, rate);
    QFETCH(int, channels);

    const QString path = make(name, encoder, args, rate, channels);
    QVERIFY(!path.isEmpty());
    MpegStream stream;
    QVERIFY2(stream.open(path), qPrintable(logText(stream.failure())));
    const std::vector<int16_t> linear = decodeAll(stream);
    const belvor::StreamFacts f = stream.facts();
    QVERIFY(f.frameCount > 31);

    // Every frame, jumping back and forth.
    std::vector<int16_t> block(2000 * channels);
    for (qint32 i = 0; i < f.frameCount; ++i) {
        // Stepping by the prime 37 modulo frameCount visits each frame once unless frameCount is a
        // multiple of 37. With 100 frames the order starts 0, 37, 74, 11, 48. The qint64 product
        // keeps i * 37 from overflowing.
        const qint32 frame = qint32(qint64(i) * 37 % f.frameCount);
        QVERIFY(stream.seekFrame(frame));
        const qint64 start = stream.frameStartSample(frame);
        QCOMPARE(stream.samplePosition(), start);
        // A sample one past a frame's start must map back to that frame or an earlier one, never a
        // later one.
        QCOMPARE(stream.frameAtSample(stream.frameStartSample(frame) + 1) <= frame, true);
        const qint64 got = stream.read(block.data(), 2000);
        // Near the end the read is short: if start lies 810 samples before totalSamples, exactly
        // 810 come back.
        QCOMPARE(got, std::min<qint64>(2000, f.totalSamples - start));
        const auto from = linear.begin() + start * channels;
        QVERIFY2(std::equal(block.begin(), block.begin() + got * channels, from),
                 qPrintable(QString("frame %1").arg(frame)));
    }
    // Seeking to one past the last frame is allowed and leaves nothing to read.
    QVERIFY(stream.seekFrame(f.frameCount));
    QCOMPARE(stream.read(block.data(), 2000), qint64(0));
}

// Files joined after encoding keep the first file's tag, which counts only
// the first part's frames; a tag may also simply be wrong. The scan's frames
// are decoded, all of them, as mpg123 decodes them.
void MpegStreamTest::scanOutcountsTag_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<quint32>("taggedFrames"); // 0: as the encoder wrote it

    QTest::newRow("joined cbr") << "joined.mp3"
                                << "lame joined" << QStringList{"-b", "128"} << 0u;
    QTest::newRow("joined vbr") << "joined-vbr.mp3"
                                << "lame joined" << QStringList{"-V", "4"} << 0u;
    QTest::newRow("tag says 3 frames") << "three.mp3"
                                       << "lame" << QStringList{"-b", "96"} << 3u;
}

void MpegStreamTest::scanOutcountsTag() {
    QFETCH(QString, name);
    QFETCH(QString, encoder);
    QFETCH(QStringList, args);
    QFETCH(quint32, taggedFrames);

    const QString path = make(name, encoder, args, 44100, 2);
    QVERIFY(!path.isEmpty());
    // Rewriting the tag to claim 3 frames, while the file holds about 2.5 s, checks that the
    // scanned frame count wins over the tag.
    if (taggedFrames)
        QVERIFY(editTag(path, QString("frames=%1").arg(taggedFrames)));
    const QString reference = m_dir.filePath(name + ".mpg123.wav");
    // mpg123 writes its decode as a WAV, which serves as the exact reference for these rows.
    QVERIFY(testmedia::run("mpg123", {"-q", "-w", reference, path}));
    const testmedia::Wav mpg123 = testmedia::readWav(reference);
    QVERIFY(mpg123.valid);

    MpegStream stream;
    const Result opened = stream.open(path);
    QVERIFY2(opened, qPrintable(logText(opened)));
    const belvor::StreamFacts& f = stream.facts();
    const std::vector<int16_t> decoded = decodeAll(stream);
    QCOMPARE(qint64(decoded.size()), f.totalSamples * 2);
    // frameStartSample accepts frameCount itself and returns the end of the timeline.
    QCOMPARE(stream.frameStartSample(f.frameCount), f.totalSamples);
    // mpg123's samples exactly: it also drops the padding at the end of the
    // part the tag describes.
    QVERIFY(decoded == mpg123.samples);
    // Seeks land on the same timeline, across that seam too.
    std::vector<int16_t> block(1500 * 2);
    // In joined files the seam between the two copies falls near frameCount / 2, so the two middle
    // frames straddle it. Frame 2 and frameCount - 3 cover both ends.
    for (const qint32 frame : {f.frameCount / 2 - 1, f.frameCount / 2, 2, f.frameCount - 3}) {
        QVERIFY(stream.seekFrame(frame));
        const qint64 start = stream.frameStartSample(frame);
        const qint64 got = stream.read(block.data(), 1500);
        QCOMPARE(got, std::min<qint64>(1500, f.totalSamples - start));
        QVERIFY2(std::equal(block.begin(), block.begin() + got * 2, decoded.begin() + start * 2),
                 qPrintable(QString("frame %1").arg(frame)));
    }
}

void MpegStreamTest::damagedInput_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("args");

    // Cut off, the Info tag still promises the whole length: the start stays
    // trimmed and the decode runs to the cut, as ffmpeg's does.
    QTest::newRow("truncated with tag") << "truncate" << QStringList{"-b", "128"};
    QTest::newRow("truncated vbr") << "truncate" << QStringList{"-V", "2"};
    QTest::newRow("zero-filled tail") << "zeros" << QStringList{"-b", "128"};
    QTest::newRow("zero-filled tail, no tag") << "zeros" << QStringList{"-t", "-b", "96"};
    QTest::newRow("garbage in the middle") << "garbage" << QStringList{"-b", "128"};
}

// Damaged files decode as far as they can; what is decoded matches ffmpeg's
// decode of the same damaged file where both get through it cleanly.
void MpegStreamTest::damagedInput() {
    QFETCH(QString, damage);
    QFETCH(QStringList, args);

    // The data tag, with spaces turned into underscores, names the file, so each row damages its
    // own copy.
    const QString path =
        m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".mp3");
    QVERIFY(testmedia::makeMp3(path, 3.0, args));
    // The undamaged decode is taken before any damage; only the zeros rows compare against it.
    const std::vector<int16_t> undamaged = testmedia::ffmpegDecode(path);
    QVERIFY(!undamaged.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    if (damage == "truncate") {
        // Keeps the first 60% of the bytes; for example, 50000 bytes become 30000.
        QVERIFY(file.resize(size * 6 / 10));
    } else if (damage == "zeros") {
        QVERIFY(file.seek(size));
        // Seeking to the old size and writing there appends 64 KiB of zeros after the last frame.
        file.write(QByteArray(64 * 1024, '\0'));
    } else {
        QVERIFY(file.seek(size / 2));
        // Overwrites 3000 bytes in the middle with one repeated byte value, breaking the frames
        // there.
        file.write(QByteArray(3000, '\x5a'));
    }
    file.close();

    MpegStream stream;
    QVERIFY2(stream.open(path), qPrintable(logText(stream.failure())));
    const std::vector<int16_t> decoded = decodeAll(stream);
    // Damage may shorten the decode, but it may never run past the samples the facts announce.
    QVERIFY(qint64(decoded.size()) <= stream.facts().totalSamples * 2);
    if (damage == "zeros") {
        // The zeros end the stream; its length is the undamaged file's.
        QCOMPARE(qint64(decoded.size()), stream.facts().totalSamples * 2);
        QCOMPARE(decoded.size(), undamaged.size());
        QVERIFY(testmedia::maxDifference(decoded, undamaged) <= 1);
        // Seeking into the stream still succeeds after the zeros have ended it.
        QVERIFY(stream.seekFrame(stream.facts().frameCount / 2));
        return;
    }
    const std::vector<int16_t> reference = testmedia::ffmpegDecode(path);
    QVERIFY(!reference.empty());
    if (damage == "garbage") {
        // Both resynchronise after the junk; the part before it is exact.
        QVERIFY(decoded.size() > reference.size() / 2);
        // Only the first third of the decode is compared, as that part lies safely before the
        // overwritten middle.
        const std::vector<int16_t> head(decoded.begin(), decoded.begin() + decoded.size() / 3);
        QVERIFY(testmedia::maxDifference(head, reference) <= 1);
        return;
    }
    // ffmpeg also decodes the cut-off frame at the end from what is left of
    // it; libmpg123 drops it. Before that the two agree sample for sample.
    const size_t frameSamples = size_t(stream.facts().samplesPerFrame) * 2;
    QVERIFY(reference.size() == decoded.size() ||
            reference.size() == decoded.size() + frameSamples);
    QVERIFY(testmedia::maxDifference(decoded, reference) <= 1);
}

void MpegStreamTest::unreadableInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Failure::Kind>("kind"); // random bytes may open

    // The fixed seed yields the same bytes on every run, so the random row is repeatable. Each
    // byte is the top 8 bits of the generator's state.
    QByteArray noise(200000, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    using Kind = Failure::Kind;
    // A null QByteArray means no file is written at all. QByteArray("") is empty but not null, so
    // the empty row does create a zero-length file.
    QTest::newRow("missing") << "missing.mp3" << QByteArray() << Kind::SourceMissing;
    QTest::newRow("empty") << "empty.mp3" << QByteArray("") << Kind::NotMpegAudio;
    QTest::newRow("text") << "text.mp3"
                          << QByteArray("This is not MPEG audio at all.\n").repeated(100)
                          << Kind::NotMpegAudio;
    QTest::newRow("random bytes") << "random.mp3" << noise << Kind::NotMpegAudio;
    // An empty name makes the path the temporary directory itself.
    QTest::newRow("folder") << "" << QByteArray() << Kind::SourceUnreadable;
}

// No crash and no hang; where nothing can be read the facts are all 0.
void MpegStreamTest::unreadableInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(Failure::Kind, kind);

    const QString path = name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MpegStream stream;
    // On failure, the failure must name the exact path given. Facts stay zero, reads return
    // nothing and seeks fail, rather than using stale state.
    if (const Result opened = stream.open(path); !opened) {
        QCOMPARE(opened.failure().kind, kind);
        QCOMPARE(opened.failure().path, path);
        QCOMPARE(stream.facts().frameCount, 0);
        QCOMPARE(stream.facts().sampleRate, 0);
        QCOMPARE(stream.facts().bitRate, 0);
        QCOMPARE(stream.facts().msPerFrame, 0.0f);
        int16_t block[4096];
        QCOMPARE(stream.read(block, 1024), qint64(0));
        QVERIFY(!stream.seekFrame(3));
        return;
    }
    // Random bytes may hold something that passes for frames; it decodes
    // without harm.
    QVERIFY(name == "random.mp3");
    const std::vector<int16_t> decoded = decodeAll(stream);
    // Whatever it decodes must stay within the announced samples times the channel count.
    QVERIFY(qint64(decoded.size()) <= stream.facts().totalSamples * stream.facts().channels);
}

QTEST_GUILESS_MAIN(MpegStreamTest)
#include "MpegStreamTest.moc"
