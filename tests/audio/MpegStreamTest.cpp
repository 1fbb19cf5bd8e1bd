#include "MpegStream.h"
#include "TestMedia.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using belvor::MpegStream;

namespace {

// The whole decode of an open stream.
std::vector<int16_t> decodeAll(MpegStream& stream)
{
    const int channels = stream.facts().channels;
    std::vector<int16_t> all;
    std::vector<int16_t> block(8192 * channels);
    while (const qint64 got = stream.read(block.data(), 8192))
        all.insert(all.end(), block.begin(), block.begin() + got * channels);
    return all;
}

// Frames as ffprobe counts them (the Info frame is no audio packet).
qint32 probedFrames(const QString& path)
{
    QByteArray out;
    if (!testmedia::run("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "a:0",
                                    "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
                        &out))
        return -1;
    return QString::fromLatin1(out).remove(',').trimmed().toInt();
}

} // namespace

class MpegStreamTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void factsAndDecode_data();
    void factsAndDecode();

private:
    QString make(const QString& name, const QString& encoder, const QStringList& args, int rate,
                 int channels);

    QTemporaryDir m_dir;
};

void MpegStreamTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString MpegStreamTest::make(const QString& name, const QString& encoder, const QStringList& args,
                             int rate, int channels)
{
    const QString wav = m_dir.filePath(name + ".src.wav");
    const QString out = m_dir.filePath(name);
    bool ok = testmedia::makeSignalWav(wav, 2.5, rate, channels);
    if (encoder == "lame")
        ok = ok && testmedia::lame(wav, out, args);
    else if (encoder == "twolame")
        ok = ok && testmedia::twolame(wav, out, args);
    else
        ok = ok && testmedia::ffmpegEncode(wav, out, args);
    QFile::remove(wav);
    return ok ? out : QString();
}

void MpegStreamTest::factsAndDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("cbrBitRate"); // 0 for a variable rate

    QTest::newRow("cbr 128 stereo") << "cbr.mp3" << "lame" << QStringList{"-b", "128"} << 44100 << 2 << 3 << 1152 << 128000;
    QTest::newRow("vbr xing") << "vbr.mp3" << "lame" << QStringList{"-V", "2"} << 44100 << 2 << 3 << 1152 << 0;
    QTest::newRow("vbr no xing") << "vbr-t.mp3" << "lame" << QStringList{"-t", "-V", "4"} << 44100 << 2 << 3 << 1152 << 0;
    QTest::newRow("abr mono") << "abr mono.mp3" << "lame" << QStringList{"--abr", "96", "-m", "m"} << 44100 << 1 << 3 << 1152 << 0;
    QTest::newRow("mpeg2 22050") << "m2.mp3" << "lame" << QStringList{"-b", "64"} << 22050 << 2 << 3 << 576 << 64000;
    QTest::newRow("mpeg2.5 8000 mono") << "m25.mp3" << "lame" << QStringList{"-b", "16"} << 8000 << 1 << 3 << 576 << 16000;
    QTest::newRow("mpeg1 48000 id3v2") << "标签 48k.mp3" << "lame" << QStringList{"-b", "192", "--tt", "标题", "--ta", "歌手", "--add-id3v2", "--pad-id3v2-size", "5000"} << 48000 << 2 << 3 << 1152 << 192000;
    QTest::newRow("mpeg1 32000 id3v1") << "v1 only.mp3" << "lame" << QStringList{"-b", "96", "--tt", "Title", "--id3v1-only"} << 32000 << 2 << 3 << 1152 << 96000;
    QTest::newRow("layer2 twolame") << "音乐 l2.mp2" << "twolame" << QStringList{"-b", "192"} << 44100 << 2 << 2 << 1152 << 192000;
    QTest::newRow("layer2 mono 24000") << "l2-24k.mp2" << "twolame" << QStringList{"-b", "64", "-m", "m"} << 24000 << 1 << 2 << 1152 << 64000;
    QTest::newRow("ffmpeg mp3 metadata") << "ff.mp3" << "ffmpeg" << QStringList{"-c:a", "libmp3lame", "-b:a", "160k", "-metadata", "title=歌曲"} << 44100 << 2 << 3 << 1152 << 160000;
    QTest::newRow("ffmpeg mp2 16000") << "ff16.mp2" << "ffmpeg" << QStringList{"-c:a", "mp2", "-b:a", "64k"} << 16000 << 2 << 2 << 1152 << 64000;
}

void MpegStreamTest::factsAndDecode()
{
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
    const std::vector<int16_t> reference = testmedia::ffmpegDecode(path, &refChannels, &refRate);
    QVERIFY(!reference.empty());
    QCOMPARE(refRate, rate);
    QCOMPARE(refChannels, channels);

    MpegStream stream;
    QVERIFY2(stream.open(path), qPrintable(stream.errorString()));
    const belvor::StreamFacts& f = stream.facts();
    QCOMPARE(f.frameCount, probedFrames(path));
    QCOMPARE(f.sampleRate, rate);
    QCOMPARE(f.channels, channels);
    QCOMPARE(f.mono, channels == 1);
    QCOMPARE(f.layer, layer);
    QCOMPARE(f.samplesPerFrame, samplesPerFrame);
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
    QCOMPARE(qint64(decoded.size()), f.totalSamples * channels);
    QCOMPARE(decoded.size(), reference.size());
    QVERIFY(testmedia::maxDifference(decoded, reference) <= 1);
    QCOMPARE(stream.samplePosition(), f.totalSamples);
}

QTEST_GUILESS_MAIN(MpegStreamTest)
#include "MpegStreamTest.moc"
