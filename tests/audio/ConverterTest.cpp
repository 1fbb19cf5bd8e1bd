#include "Converter.h"
#include "ChunkedDecode.h"
#include "MpegStream.h"
#include "TagEdit.h"
#include "TestMedia.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using belvor::Converter;
using belvor::Failure;
using belvor::MpegStream;
using belvor::Result;

namespace {

// `count` sample frames of the stream from `first` on, as a decode from the
// start gives them.
std::vector<int16_t> decodeSpan(const QString& path, qint64 first, qint64 count) {
    MpegStream stream;
    if (!stream.open(path))
        return {};
    const int channels = stream.facts().channels;
    std::vector<int16_t> all(size_t((first + count) * channels));
    qint64 got = 0;
    while (got < first + count) {
        const qint64 n = stream.read(all.data() + got * channels, first + count - got);
        if (n == 0)
            break;
        got += n;
    }
    all.resize(size_t(got * channels));
    return std::vector<int16_t>(all.begin() + std::min<qint64>(first * channels, all.size()),
                                all.end());
}

QString conformanceStream(const QString& name) {
    return QDir(qEnvironmentVariable("BELVOR_CONFORMANCE_DIR")).filePath(name);
}

bool isPrefixOf(const std::vector<int16_t>& part, const std::vector<int16_t>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Ten minutes, quickly made: a tagless CBR piece of 10 s at `bitRate`
// repeated, which is still one valid stream.
bool makeTenMinutes(const QString& path, const QString& bitRate) {
    const QString piece = path + ".piece.mp3";
    if (!testmedia::makeMp3(piece, 10.0, {"-t", "-b", bitRate}))
        return false;
    QFile in(piece);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    for (int i = 0; i < 60; ++i) {
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

class ConverterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeFileMatchesOtherDecoders_data();
    void wholeFileMatchesOtherDecoders();
    void rangeMatchesWholeDecode_data();
    void rangeMatchesWholeDecode();
    void threadsWriteTheSameFile_data();
    void threadsWriteTheSameFile();
    void stopCutsOff();
    void oneStartPerOpen();
    void killedProcessLeavesValidFile();
    void unwritableTarget();
    void targetLostBeforeTheEnd_data();
    void targetLostBeforeTheEnd();
    void writeRefusedMidway_data();
    void writeRefusedMidway();
    void unreadableSource();
    void sourceChangedBeforeStart_data();
    void sourceChangedBeforeStart();
    void sourceReplacedMidway_data();
    void sourceReplacedMidway();
    void bytesOfMpg123_data();
    void bytesOfMpg123();
    void rateChangeUnderALyingTag();

private:
    // Waits for the conversion's end; false when it neither finished nor failed.
    static bool waitForEnd(Converter& converter, QSignalSpy& finished, QSignalSpy& failed);
    // Converts [start, end) with the decoding options; the file's bytes, or
    // nothing when the conversion did not finish.
    QByteArray convert(const QString& source, qint32 start, qint32 end, int threads,
                       qint32 chunkFrames);

    QTemporaryDir m_dir;
    QString m_cbr;
    QString m_vbr;
    QString m_mp2;
    QString m_long;
};

void ConverterTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_cbr = m_dir.filePath("cbr 歌曲.mp3");
    m_vbr = m_dir.filePath("vbr.mp3");
    m_mp2 = m_dir.filePath("mono.mp2");
    QVERIFY(testmedia::makeMp3(m_cbr, 6.0, {"-b", "128"}));
    QVERIFY(testmedia::makeMp3(m_vbr, 6.0, {"-V", "2"}));
    const QString wav = m_dir.filePath("mono.wav");
    QVERIFY(testmedia::makeSignalWav(wav, 5.0, 22050, 1));
    QVERIFY(testmedia::twolame(wav, m_mp2, {"-b", "64", "-m", "m"}));

    // Ten minutes, long enough to be caught in the middle of converting.
    m_long = m_dir.filePath("long.mp3");
    QVERIFY(makeTenMinutes(m_long, "192"));
}

bool ConverterTest::waitForEnd(Converter& converter, QSignalSpy& finished, QSignalSpy& failed) {
    for (int i = 0; i < 600 && finished.isEmpty() && failed.isEmpty(); ++i)
        QTest::qWait(50);
    return !converter.isRunning() && (finished.size() + failed.size() == 1);
}

void ConverterTest::wholeFileMatchesOtherDecoders_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("cbr") << m_cbr;
    QTest::newRow("vbr") << m_vbr;
    QTest::newRow("layer2 mono") << m_mp2;
}

// The whole file: as many samples as ffmpeg and mpg123 give, each within 1
// of ffmpeg's; progress climbs to the last frame, then finished() once.
void ConverterTest::wholeFileMatchesOtherDecoders() {
    QFETCH(QString, source);
    const QString target = m_dir.filePath(QString("whole %1.wav").arg(QTest::currentDataTag()));
    Converter converter;
    QSignalSpy progress(&converter, &Converter::progress);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    {
        const Result opened = converter.open(source, target);
        QVERIFY2(opened, qPrintable(logText(opened)));
    }
    const qint32 frames = converter.facts().frameCount;
    converter.start(0, frames);
    QVERIFY(converter.isRunning());
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!progress.isEmpty());
    qint32 previous = -1;
    for (const QList<QVariant>& report : progress) {
        const qint32 frame = report.at(0).toInt();
        QVERIFY(frame >= previous && frame < frames);
        previous = frame;
    }
    QCOMPARE(previous, frames - 1);

    int channels = 0;
    int rate = 0;
    const std::vector<int16_t> reference = testmedia::ffmpegDecode(source, &channels, &rate);
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QCOMPARE(wav.channels, channels);
    QCOMPARE(wav.rate, rate);
    QCOMPARE(wav.samples.size(), reference.size());
    QVERIFY(testmedia::maxDifference(wav.samples, reference) <= 1);

    const QString byMpg123 = target + ".mpg123.wav";
    QVERIFY(testmedia::run("mpg123", {"-q", "-w", byMpg123, source}));
    QCOMPARE(testmedia::readWav(byMpg123).samples.size(), wav.samples.size());
}

void ConverterTest::rangeMatchesWholeDecode_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint32>("start");
    QTest::addColumn<qint32>("end"); // -1: the stream's end

    QTest::newRow("cbr head") << m_cbr << 0 << 40;
    QTest::newRow("cbr middle") << m_cbr << 77 << 160;
    QTest::newRow("cbr tail") << m_cbr << 200 << -1;
    QTest::newRow("vbr from frame 1") << m_vbr << 1 << 120;
    QTest::newRow("vbr one frame") << m_vbr << 150 << 151;
    QTest::newRow("layer2 middle") << m_mp2 << 33 << 101;
    QTest::newRow("empty range") << m_cbr << 50 << 50;
    QTest::newRow("end before start") << m_cbr << 90 << 10;
    QTest::newRow("past the end") << m_vbr << 100 << 100000;
    // MPEG-2 Layer III whose seeks must look back for a clean start.
    QTest::newRow("iso mpeg2 middle") << conformanceStream("l3-test46.bit") << 64 << 142;
}

// A range holds exactly the samples of its frames in a decode of the whole
// file: the seek primes the bit reservoir from the frames before it.
void ConverterTest::rangeMatchesWholeDecode() {
    QFETCH(QString, source);
    QFETCH(qint32, start);
    QFETCH(qint32, end);

    MpegStream stream;
    QVERIFY(stream.open(source));
    const qint32 frames = stream.facts().frameCount;
    const qint32 last = end < 0 ? frames : std::clamp(end, start, frames);
    const qint64 first = stream.frameStartSample(start);
    const std::vector<int16_t> expected =
        decodeSpan(source, first, stream.frameStartSample(last) - first);

    const QString target = m_dir.filePath(QString("range %1.wav").arg(QTest::currentDataTag()));
    Converter converter;
    QSignalSpy progress(&converter, &Converter::progress);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    QVERIFY(converter.open(source, target));
    converter.start(start, end < 0 ? frames : end);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 1);
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QCOMPARE(wav.samples.size(), expected.size());
    QVERIFY(wav.samples == expected);
    for (const QList<QVariant>& report : progress)
        QVERIFY(report.at(0).toInt() >= start && report.at(0).toInt() <= std::max(start, last - 1));
}

QByteArray ConverterTest::convert(const QString& source, qint32 start, qint32 end, int threads,
                                  qint32 chunkFrames) {
    static int count = 0;
    const QString target = m_dir.filePath(QString("threads %1.wav").arg(++count));
    Converter converter;
    converter.setDecodeOptions(threads, chunkFrames);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    if (!converter.open(source, target))
        return {};
    converter.start(start, end < 0 ? converter.facts().frameCount : end);
    if (!waitForEnd(converter, finished, failed) || finished.size() != 1)
        return {};
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ConverterTest::threadsWriteTheSameFile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint32>("start");
    QTest::addColumn<qint32>("end"); // -1: the stream's end
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint32>("chunkFrames");

    const auto make = [this](const QString& name, const QStringList& args, int rate, int channels) {
        const QString path = m_dir.filePath(name);
        return QFile::exists(path) || testmedia::makeMp3(path, 6.0, args, rate, channels)
                   ? path
                   : QString();
    };
    const QString noXing = make("vbr no xing.mp3", {"-t", "-V", "4"}, 44100, 2);
    const QString mpeg2 = make("mpeg2.mp3", {"-b", "32"}, 22050, 2);
    const QString mpeg25 = make("mpeg25 mono.mp3", {"-b", "16", "-m", "m"}, 11025, 1);
    QVERIFY(!noXing.isEmpty() && !mpeg2.isEmpty() && !mpeg25.isEmpty());
    // Two files joined after encoding: the first one's tag counts half the
    // frames, and every handle must decode the second half as the first does.
    const QString joined = m_dir.filePath("joined.mp3");
    if (!QFile::exists(joined)) {
        QFile in(m_vbr);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray once = in.readAll();
        QFile out(joined);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(once + once), 2 * once.size());
    }

    QTest::newRow("cbr whole") << m_cbr << 0 << -1 << 4 << 37;
    QTest::newRow("cbr inside chunks") << m_cbr << 45 << 190 << 3 << 32;
    QTest::newRow("vbr xing whole") << m_vbr << 0 << -1 << 2 << 50;
    QTest::newRow("vbr xing one chunk's tail") << m_vbr << 70 << 99 << 2 << 50;
    QTest::newRow("vbr no xing inside chunks") << noXing << 13 << 171 << 2 << 40;
    QTest::newRow("joined whole") << joined << 0 << -1 << 3 << 40;
    QTest::newRow("joined across the seam") << joined << 150 << 300 << 2 << 32;
    QTest::newRow("layer2 mono") << m_mp2 << 0 << -1 << 3 << 29;
    QTest::newRow("layer2 inside chunks") << m_mp2 << 31 << 150 << 4 << 16;
    QTest::newRow("mpeg2 stereo") << mpeg2 << 0 << -1 << 3 << 24;
    QTest::newRow("mpeg2 inside chunks") << mpeg2 << 9 << 177 << 2 << 33;
    QTest::newRow("mpeg2.5 mono") << mpeg25 << 0 << -1 << 4 << 20;
    QTest::newRow("iso mpeg2") << conformanceStream("l3-test46.bit") << 0 << -1 << 3 << 20;
    QTest::newRow("iso mpeg2 inside chunks")
        << conformanceStream("M2L3_bitrate_22_all.bit") << 37 << 420 << 2 << 16;
    QTest::newRow("shorter than a chunk")
        << m_cbr << 0 << -1 << 4 << belvor::ChunkedDecode::DefaultChunkFrames;
    QTest::newRow("long cbr") << m_long << 1000 << 9000 << 2
                              << belvor::ChunkedDecode::DefaultChunkFrames;
}

// Decoding on several threads, chunk by chunk, writes the very bytes of a
// decode on one thread.
void ConverterTest::threadsWriteTheSameFile() {
    QFETCH(QString, source);
    QFETCH(qint32, start);
    QFETCH(qint32, end);
    QFETCH(int, threads);
    QFETCH(qint32, chunkFrames);
    const QByteArray one = convert(source, start, end, 1, chunkFrames);
    QVERIFY(one.size() > 44);
    const QByteArray several = convert(source, start, end, threads, chunkFrames);
    QCOMPARE(several.size(), one.size());
    QVERIFY(several == one);
}

// stop() in the middle: when it returns the file is closed and valid, holds
// a prefix of the conversion, and no finished() follows. A machine that has
// written the whole range by then holds all of it, and finished() only if it
// came before the stop.
void ConverterTest::stopCutsOff() {
    const QString target = m_dir.filePath("stopped.wav");
    Converter converter;
    QSignalSpy progress(&converter, &Converter::progress);
    QSignalSpy finished(&converter, &Converter::finished);
    QVERIFY(converter.open(m_long, target));
    const qint64 total = converter.facts().totalSamples;
    converter.start(0, converter.facts().frameCount);
    QVERIFY(progress.wait(5000));
    converter.stop();
    const qsizetype finishedBeforeStop = finished.size();
    QVERIFY(!converter.isRunning());

    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QVERIFY(!wav.samples.empty());
    const qint64 written = qint64(wav.samples.size()) / 2;
    QVERIFY(written <= total);
    if (finishedBeforeStop > 0)
        QCOMPARE(written, total);
    QCOMPARE(QFileInfo(target).size(), qint64(44 + wav.samples.size() * 2));
    QVERIFY(isPrefixOf(wav.samples, decodeSpan(m_long, 0, written)));
    QTest::qWait(200);
    QCOMPARE(finished.size(), finishedBeforeStop);
    converter.stop(); // twice is harmless
}

// A start() while the worker runs, or after it ended, starts nothing: the
// worker is never assigned over and the file stays as the first run left it.
void ConverterTest::oneStartPerOpen() {
    const QString target = m_dir.filePath("started twice.wav");
    Converter converter;
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    QVERIFY(converter.open(m_cbr, target));
    const qint32 frames = converter.facts().frameCount;
    converter.start(0, frames);
    converter.start(10, 20);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 1);
    const qint64 size = QFileInfo(target).size();
    const std::vector<int16_t> first = testmedia::readWav(target).samples;

    converter.start(10, 20);
    QVERIFY(!converter.isRunning());
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    QVERIFY(failed.isEmpty());
    QCOMPARE(QFileInfo(target).size(), size);
    QVERIFY(testmedia::readWav(target).samples == first);
    QCOMPARE(qint64(first.size()), converter.facts().totalSamples * converter.facts().channels);
}

// The process dies mid-conversion without any chance to tidy up: the file on
// disk is still a valid WAV holding a prefix of the conversion.
void ConverterTest::killedProcessLeavesValidFile() {
    const QString target = m_dir.filePath("killed.wav");
    QProcess helper;
    helper.start(QStringLiteral(CONVERT_HELPER), {m_long, target});
    QVERIFY(helper.waitForStarted());
    QVERIFY(helper.waitForReadyRead(10000));
    QVERIFY(helper.readLine().startsWith("progress "));
    helper.kill();
    QVERIFY(helper.waitForFinished());
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    MpegStream stream;
    QVERIFY(stream.open(m_long));
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QVERIFY(!wav.samples.empty());
    QVERIFY(qint64(wav.samples.size()) <= stream.facts().totalSamples * 2);
    QVERIFY(QFileInfo(target).size() >= qint64(44 + wav.samples.size() * 2));
    QVERIFY(isPrefixOf(wav.samples, decodeSpan(m_long, 0, qint64(wav.samples.size()) / 2)));
}

void ConverterTest::unwritableTarget() {
    QFile plain(m_dir.filePath("a-file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString target = m_dir.filePath("a-file/out.wav");
    Converter converter;
    QSignalSpy failed(&converter, &Converter::failed);
    const Result opened = converter.open(m_cbr, target);
    QVERIFY(!opened);
    // open() answers for itself; failed() is for the work after start().
    QVERIFY(failed.isEmpty());
    QCOMPARE(opened.failure(), Failure::fromWriteError(target, ENOTDIR));
    QCOMPARE(opened.failure().kind, Failure::Kind::TargetFolderMissing);
    converter.start(0, 10);
    QVERIFY(!converter.isRunning());
    QTest::qWait(20);
    QVERIFY(failed.isEmpty());
}

// A target removed, alone or with its folder, after the conversion began:
// failed() names it and says why, where finished() would claim a file that
// is nowhere.
void ConverterTest::targetLostBeforeTheEnd_data() {
    QTest::addColumn<bool>("folderToo");
    QTest::newRow("file removed") << false;
    QTest::newRow("folder removed") << true;
}

void ConverterTest::targetLostBeforeTheEnd() {
    QFETCH(bool, folderToo);
    QTemporaryDir folder(m_dir.filePath("gone-XXXXXX"));
    QVERIFY(folder.isValid());
    const QString target = folder.filePath("out.wav");
    Converter converter;
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    const Result opened = converter.open(m_cbr, target);
    QVERIFY2(opened, qPrintable(logText(opened)));
    QVERIFY(folderToo ? folder.remove() : QFile::remove(target));
    converter.start(0, converter.facts().frameCount);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<Failure>();
    QCOMPARE(failure.kind, Failure::Kind::TargetVanished);
    QCOMPARE(failure.path, target);
    QCOMPARE(failure.systemReason, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

void ConverterTest::writeRefusedMidway_data() {
    QTest::addColumn<bool>("smallDisk");
    QTest::addColumn<int>("error");
    QTest::addColumn<Failure::Kind>("kind");
    QTest::newRow("disk full") << true << ENOSPC << Failure::Kind::DiskFull;
    QTest::newRow("file size limit") << false << EFBIG << Failure::Kind::TooLarge;
}

// The disk refuses more data part-way, on a small tmpfs that fills up (where
// this process may mount one) or under a file size limit: failed() with the
// reason, the file valid, holding a prefix of the conversion.
void ConverterTest::writeRefusedMidway() {
    QFETCH(bool, smallDisk);
    QFETCH(int, error);
    QFETCH(Failure::Kind, kind);

    const QString folder = m_dir.filePath(QString("refused %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/out.wav";
    struct Unmount {
        QString folder;
        ~Unmount() {
            if (!folder.isEmpty())
                QProcess::execute("umount", {folder});
        }
    } unmount;
    if (smallDisk) {
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", folder}) != 0)
            QSKIP("no tmpfs can be mounted here; the file size limit row covers a refused write");
        unmount.folder = folder;
    }
    Converter converter;
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    QVERIFY(converter.open(m_long, target));
    bool ended = false;
    if (smallDisk) {
        converter.start(0, converter.facts().frameCount);
        ended = waitForEnd(converter, finished, failed);
    } else {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limited = old;
        limited.rlim_cur = 3 * 1024 * 1024 + 1;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        converter.start(0, converter.facts().frameCount);
        ended = waitForEnd(converter, finished, failed);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    }
    QVERIFY(ended);
    QCOMPARE(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<Failure>();
    QCOMPARE(failure.kind, kind);
    QCOMPARE(failure.path, target);
    QCOMPARE(failure.systemReason, QString::fromLocal8Bit(std::strerror(error)));
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QVERIFY(wav.samples.size() > 100000);
    QCOMPARE(QFileInfo(target).size(), qint64(44 + wav.samples.size() * 2));
    QVERIFY(isPrefixOf(wav.samples, decodeSpan(m_long, 0, qint64(wav.samples.size()) / 2)));
}

void ConverterTest::unreadableSource() {
    const QString empty = m_dir.filePath("empty.mp3");
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const std::pair<QString, Failure::Kind> sources[] = {
        {empty, Failure::Kind::NotMpegAudio},
        {m_dir.filePath("missing.mp3"), Failure::Kind::SourceMissing}};
    for (const auto& [source, kind] : sources) {
        const QString target = source + ".wav";
        Converter converter;
        QSignalSpy failed(&converter, &Converter::failed);
        const Result opened = converter.open(source, target);
        QVERIFY(!opened);
        QCOMPARE(opened.failure().kind, kind);
        QCOMPARE(opened.failure().path, source);
        QVERIFY(!QFileInfo::exists(target)); // the source is checked first
        QVERIFY(failed.isEmpty());
        QCOMPARE(converter.facts().frameCount, 0);
        converter.start(0, 100);
        QVERIFY(!converter.isRunning());
    }
}

void ConverterTest::sourceChangedBeforeStart_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint32>("start");
    QTest::addColumn<int>("threads"); // decoding in chunks of 32 frames
    QTest::newRow("removed") << "removed" << 0 << 1;
    QTest::newRow("removed, range from the middle") << "removed" << 100 << 1;
    QTest::newRow("replaced by zeros") << "zeros" << 0 << 1;
    QTest::newRow("cut to half") << "cut" << 0 << 1;
    QTest::newRow("cut before the range") << "cut" << 150 << 1;
    QTest::newRow("removed, 3 threads") << "removed" << 100 << 3;
    QTest::newRow("replaced by zeros, 3 threads") << "zeros" << 0 << 3;
    QTest::newRow("cut to half, 3 threads") << "cut" << 0 << 3;
}

// The source changes between open() and start(): the range cannot be written
// whole, which is a failure with a reason, never finished() with a short file.
void ConverterTest::sourceChangedBeforeStart() {
    QFETCH(QString, change);
    QFETCH(qint32, start);
    QFETCH(int, threads);
    const QString source = m_dir.filePath(QString("changing %1.mp3").arg(QTest::currentDataTag()));
    const QString target = source + ".wav";
    QFile::remove(source);
    QVERIFY(QFile::copy(m_cbr, source));
    Converter converter;
    converter.setDecodeOptions(threads, 32);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    {
        const Result opened = converter.open(source, target);
        QVERIFY2(opened, qPrintable(logText(opened)));
    }
    const qint32 frames = converter.facts().frameCount;

    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    if (change == "removed")
        QVERIFY(file.remove());
    else if (change == "zeros")
        QCOMPARE(file.write(QByteArray(size, '\0')), size);
    else
        QVERIFY(file.resize(size / 2));
    file.close();

    converter.start(start, frames);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(failed.size(), 1);
    // The source is blamed, not the target.
    const auto failure = failed.at(0).at(0).value<Failure>();
    QCOMPARE(failure.path, source);
    if (change == "removed")
        QCOMPARE(failure, Failure::fromReadError(source, ENOENT));
    else
        QCOMPARE(failure.kind, Failure::Kind::SourceUnreadable);
    // The file is a valid WAV of what could be written: a prefix of the range.
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    MpegStream whole;
    QVERIFY(whole.open(m_cbr));
    const qint64 first = whole.frameStartSample(start);
    const qint64 wanted = whole.facts().totalSamples - first;
    QVERIFY(qint64(wav.samples.size()) < wanted * 2);
    QVERIFY(isPrefixOf(wav.samples, decodeSpan(m_cbr, first, wanted)));
}

void ConverterTest::sourceReplacedMidway_data() {
    QTest::addColumn<int>("threads"); // decoding in chunks of 32 frames
    QTest::newRow("one thread") << 1;
    QTest::newRow("3 threads") << 3;
}

// Another file is saved over the source by a rename (as editors and
// downloaders do) while the conversion runs: every handle still reads the
// file that was opened, or the conversion ends with a failure. Never a mix of
// the two files reported as finished.
void ConverterTest::sourceReplacedMidway() {
    QFETCH(int, threads);
    const QString source = m_dir.filePath(QString("replaced %1.mp3").arg(threads));
    const QString other = source + ".new";
    QFile::remove(source);
    QVERIFY(QFile::copy(m_long, source));
    QVERIFY(makeTenMinutes(other, "160"));
    const QString target = source + ".wav";
    Converter converter;
    converter.setDecodeOptions(threads, 32);
    QSignalSpy progress(&converter, &Converter::progress);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    QVERIFY(converter.open(source, target));
    const qint32 frames = converter.facts().frameCount;
    converter.start(0, frames);
    QVERIFY(progress.wait(5000));
    QVERIFY(finished.isEmpty());
    QVERIFY(std::rename(QFile::encodeName(other).constData(),
                        QFile::encodeName(source).constData()) == 0);
    QVERIFY(waitForEnd(converter, finished, failed));

    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    const std::vector<int16_t> original = decodeSpan(m_long, 0, converter.facts().totalSamples);
    if (finished.isEmpty()) {
        const auto failure = failed.at(0).at(0).value<Failure>();
        QCOMPARE(failure.kind, Failure::Kind::SourceUnreadable);
        QCOMPARE(failure.path, source);
        QVERIFY(wav.samples.size() < original.size());
        QVERIFY(isPrefixOf(wav.samples, original));
    } else {
        QVERIFY(wav.samples == original);
    }
}

void ConverterTest::bytesOfMpg123_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QStringList>("lameArgs");
    QTest::addColumn<QString>("tagEdit"); // see editTag()
    QTest::addColumn<double>("seconds");

    // MPEG-2 and MPEG-2.5 Layer III, stereo and mono.
    QTest::newRow("22050 stereo") << 22050 << 2 << QStringList{"-b", "64"} << "" << 8.0;
    QTest::newRow("24000 stereo vbr") << 24000 << 2 << QStringList{"-V", "5"} << "" << 8.0;
    QTest::newRow("16000 stereo") << 16000 << 2 << QStringList{"-b", "48"} << "" << 8.0;
    QTest::newRow("22050 mono vbr") << 22050 << 1 << QStringList{"-V", "4"} << "" << 8.0;
    QTest::newRow("16000 mono") << 16000 << 1 << QStringList{"-b", "32"} << "" << 8.0;
    QTest::newRow("11025 stereo") << 11025 << 2 << QStringList{"-b", "32"} << "" << 8.0;
    QTest::newRow("12000 stereo vbr") << 12000 << 2 << QStringList{"-V", "7"} << "" << 8.0;
    QTest::newRow("11025 mono") << 11025 << 1 << QStringList{"-b", "16"} << "" << 8.0;
    QTest::newRow("8000 stereo vbr") << 8000 << 2 << QStringList{"-V", "9"} << "" << 8.0;
    QTest::newRow("8000 mono") << 8000 << 1 << QStringList{"-b", "8"} << "" << 8.0;
    QTest::newRow("44100 stereo") << 44100 << 2 << QStringList{"-b", "128"} << "" << 8.0;

    // Tags that say odd things. A frame count of 2^32 - 1 in a 4 KB file.
    QTest::newRow("8000 mono, count 0xffffffff")
        << 8000 << 1 << QStringList{"-V", "9"} << "frames=0xffffffff" << 3.0;
    QTest::newRow("11025 stereo, count 0xffffffff")
        << 11025 << 2 << QStringList{"-V", "9"} << "frames=0xffffffff" << 2.0;
    QTest::newRow("44100, count 0xffffffff")
        << 44100 << 2 << QStringList{"-V", "2"} << "frames=0xffffffff" << 4.0;
    // No frame count but a LAME delay: nothing is trimmed.
    QTest::newRow("44100, no count")
        << 44100 << 2 << QStringList{"-V", "2"} << "frames=none" << 6.0;
    QTest::newRow("22050, no count, delay 4095")
        << 22050 << 2 << QStringList{"-V", "4"} << "frames=none delay=4095" << 6.0;
    QTest::newRow("44100, count 0") << 44100 << 2 << QStringList{"-b", "128"} << "frames=0" << 6.0;
    QTest::newRow("44100, fewer frames counted")
        << 44100 << 2 << QStringList{"-V", "2"} << "frames=100" << 6.0;
    // Delays from none to the field's largest: the output starts frames in.
    QTest::newRow("44100, no delay or padding")
        << 44100 << 2 << QStringList{"-b", "128"} << "delay=0 padding=0" << 6.0;
    QTest::newRow("44100, delay 2000")
        << 44100 << 2 << QStringList{"-V", "2"} << "delay=2000" << 6.0;
    QTest::newRow("44100, delay and padding 4095")
        << 44100 << 2 << QStringList{"-b", "128"} << "delay=4095 padding=4095" << 6.0;
    QTest::newRow("22050, delay 2000")
        << 22050 << 2 << QStringList{"-b", "64"} << "delay=2000" << 6.0;
    QTest::newRow("22050, delay 4095")
        << 22050 << 2 << QStringList{"-V", "4"} << "delay=4095" << 6.0;
    QTest::newRow("8000 mono, delay 4095")
        << 8000 << 1 << QStringList{"-V", "9"} << "delay=4095 padding=4095" << 6.0;
}

// A whole file converted in chunks on several threads holds exactly the bytes
// that `mpg123 -w` writes, whatever the MPEG version and whatever the tags say.
void ConverterTest::bytesOfMpg123() {
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QStringList, lameArgs);
    QFETCH(QString, tagEdit);
    QFETCH(double, seconds);
    const QString source = m_dir.filePath(QString("%1.mp3").arg(QTest::currentDataTag()));
    QVERIFY(testmedia::makeMp3(source, seconds, lameArgs, rate, channels));
    QVERIFY2(tagEdit.isEmpty() || editTag(source, tagEdit), "no lame tag to edit");

    const QString target = source + ".wav";
    Converter converter;
    converter.setDecodeOptions(3, 32);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    {
        const Result opened = converter.open(source, target);
        QVERIFY2(opened, qPrintable(logText(opened)));
    }
    converter.start(0, converter.facts().frameCount);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(finished.size(), 1);

    const QString reference = source + ".mpg123.wav";
    QVERIFY(testmedia::run("mpg123", {"-q", "-w", reference, source}));
    const testmedia::Wav expected = testmedia::readWav(reference);
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(expected.valid && wav.valid);
    QCOMPARE(wav.rate, expected.rate);
    QCOMPARE(wav.channels, expected.channels);
    QCOMPARE(wav.samples.size(), expected.samples.size());
    const auto [ours, theirs] =
        std::mismatch(wav.samples.begin(), wav.samples.end(), expected.samples.begin());
    // The message is built only for a mismatch: QVERIFY2 evaluates it always.
    if (ours != wav.samples.end())
        QFAIL(qPrintable(QString("sample frame %1 differs: %2, mpg123 %3")
                             .arg((ours - wav.samples.begin()) / channels)
                             .arg(*ours)
                             .arg(*theirs)));
}

// An 8 kHz stream whose tag claims 2^32 - 1 frames, with frames at 11 025 Hz
// after its own: the conversion ends at the change of rate, as `mpg123 -w`
// does, and says so, instead of resampling at the cost of minutes. The file
// holds the 8 kHz part as `mpg123 -w` converts it alone.
void ConverterTest::rateChangeUnderALyingTag() {
    const QString head = m_dir.filePath("rate change head.mp3");
    const QString tail = m_dir.filePath("rate change tail.mp3");
    const QString source = m_dir.filePath("rate change.mp3");
    QVERIFY(testmedia::makeMp3(head, 3.0, {"-V", "9"}, 8000, 1));
    QVERIFY(editTag(head, "frames=0xffffffff"));
    QFile::remove(source);
    QVERIFY(QFile::copy(head, source));
    QVERIFY(testmedia::makeMp3(tail, 2.0, {"-t", "-V", "9"}, 11025, 1));
    {
        QFile in(tail);
        QFile out(source);
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::Append));
        const QByteArray bytes = in.readAll();
        QCOMPARE(out.write(bytes), bytes.size());
    }
    const QString target = source + ".wav";
    Converter converter;
    converter.setDecodeOptions(3, 32);
    QSignalSpy finished(&converter, &Converter::finished);
    QSignalSpy failed(&converter, &Converter::failed);
    QVERIFY(converter.open(source, target));
    converter.start(0, converter.facts().frameCount);
    QVERIFY(waitForEnd(converter, finished, failed));
    QCOMPARE(failed.size(), 1);
    const auto failure = failed.at(0).at(0).value<Failure>();
    QCOMPARE(failure.kind, Failure::Kind::SourceUnreadable);
    QCOMPARE(failure.path, source);

    const QString reference = head + ".mpg123.wav";
    QVERIFY(testmedia::run("mpg123", {"-q", "-w", reference, head}));
    const testmedia::Wav wav = testmedia::readWav(target);
    QVERIFY(wav.valid);
    QCOMPARE(wav.rate, 8000);
    QVERIFY(wav.samples == testmedia::readWav(reference).samples);
}

QTEST_GUILESS_MAIN(ConverterTest)
#include "ConverterTest.moc"
