#include "MpegStream.h"
#include "StreamDecode.h"
#include "TestMedia.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

using belvor::Failure;
using belvor::MpegStream;
using belvor::Result;

namespace {

std::vector<int16_t> readPcm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<int16_t> samples(size_t(bytes.size()) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

// PSNR of `decoded` against `reference` over their common length, with the
// decoded run shifted by `shift` samples (positive: the decode starts later).
double psnr(const std::vector<int16_t>& decoded, const std::vector<int16_t>& reference,
            qint64 shift, qint64* compared) {
    const qint64 from = std::max<qint64>(0, -shift);
    const qint64 to = std::min<qint64>(qint64(decoded.size()), qint64(reference.size()) - shift);
    *compared = std::max<qint64>(0, to - from);
    if (*compared == 0)
        return 0.0;
    double noise = 0.0;
    for (qint64 i = from; i < to; ++i) {
        const double diff = double(decoded[size_t(i)]) - reference[size_t(i + shift)];
        noise += diff * diff;
    }
    if (noise == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(32767.0 * 32767.0 * double(*compared) / noise);
}

QDir conformanceDir() {
    return QDir(qEnvironmentVariable("BELVOR_CONFORMANCE_DIR"));
}

} // namespace

// The ISO/IEC 11172-4 and 13818-4 streams, and broken and unusual ones.
class ConformanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void isoStreams_data();
    void isoStreams();
    void channelModeChanges();
    void seeksMatchTheLinearDecode_data();
    void seeksMatchTheLinearDecode();
    void robustness_data();
    void robustness();
};

void ConformanceTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(conformanceDir().exists("README.md"), "BELVOR_CONFORMANCE_DIR has no streams");
}

void ConformanceTest::isoStreams_data() {
    QTest::addColumn<QString>("stream");
    // l3-he_mode changes its channel mode mid-stream and its reference
    // changes layout with it; our output keeps one format (channelModeChanges).
    const QRegularExpression iso("^(l1-fl.*|l2-fl.*|l2-test32|l3-compl|l3-he_.*|l3-hecommon|l3-si.*"
                                 "|l3-sin1k0db|M2L3_.*)\\.bit$");
    const QStringList names = conformanceDir().entryList({"*.bit"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (iso.match(name).hasMatch() && name != "l3-he_mode.bit")
            QTest::newRow(qPrintable(name)) << conformanceDir().filePath(name);
    }
}

void ConformanceTest::isoStreams() {
    QFETCH(QString, stream);
    QString pcmPath = stream;
    pcmPath.replace(QRegularExpression("\\.bit$"), ".pcm");
    const std::vector<int16_t> reference = readPcm(pcmPath);
    QVERIFY2(!reference.empty(), qPrintable(pcmPath));

    MpegStream decoder;
    QVERIFY2(decoder.open(stream), qPrintable(logText(decoder.failure())));
    const int channels = decoder.facts().channels;
    const std::vector<int16_t> decoded = decodeAll(decoder);
    QCOMPARE(qint64(decoded.size()), decoder.facts().totalSamples * channels);

    // References may start a frame or two apart from a decoder that trims the
    // encoder's delay: take the best offset in whole frames.
    const qint64 frameSamples = qint64(decoder.facts().samplesPerFrame) * channels;
    double best = -1.0;
    qint64 bestCompared = 0;
    for (int frames = -3; frames <= 3; ++frames) {
        qint64 compared = 0;
        const double value = psnr(decoded, reference, frames * frameSamples, &compared);
        if (value > best && compared > qint64(reference.size()) / 2) {
            best = value;
            bestCompared = compared;
        }
    }
    // Seeks land on exactly the samples of the decode from the start (this
    // covers Layer I, which no encoder here writes).
    const belvor::StreamFacts facts = decoder.facts();
    std::vector<int16_t> block(1500 * channels);
    for (const qint32 frame : {facts.frameCount / 2, 3, 17, facts.frameCount - 2}) {
        QVERIFY(decoder.seekFrame(frame));
        const qint64 start = decoder.frameStartSample(frame);
        const qint64 got = decoder.read(block.data(), 1500);
        QCOMPARE(got, std::min<qint64>(1500, facts.totalSamples - start));
        QVERIFY2(std::equal(block.begin(), block.begin() + got * channels,
                            decoded.begin() + start * channels),
                 qPrintable(QString("frame %1").arg(frame)));
    }
    QVERIFY2(best >= 96.0,
             qPrintable(QString("PSNR %1 dB over %2 samples").arg(best).arg(bestCompared)));
}

// Mono, dual, stereo and joint stereo frames in one stream: the output keeps
// the first frame's channel count throughout, libmpg123 converting the rest,
// and agrees with ffmpeg (which converts the same way) except where ffmpeg
// restarts its converter at a switch of mode.
void ConformanceTest::channelModeChanges() {
    const QString stream = conformanceDir().filePath("l3-he_mode.bit");
    MpegStream decoder;
    QVERIFY2(decoder.open(stream), qPrintable(logText(decoder.failure())));
    const belvor::StreamFacts facts = decoder.facts();
    QCOMPARE(facts.channels, 1);
    const std::vector<int16_t> decoded = decodeAll(decoder);
    QCOMPARE(qint64(decoded.size()), qint64(facts.frameCount) * facts.samplesPerFrame);

    int refChannels = 0;
    const std::vector<int16_t> reference = testmedia::ffmpegDecode(stream, &refChannels);
    QCOMPARE(refChannels, 1);
    QCOMPARE(reference.size(), decoded.size());
    int framesApart = 0;
    for (qint32 frame = 0; frame < facts.frameCount; ++frame) {
        const auto at = [&](const std::vector<int16_t>& run) {
            const auto begin = run.begin() + qint64(frame) * facts.samplesPerFrame;
            return std::vector<int16_t>(begin, begin + facts.samplesPerFrame);
        };
        if (testmedia::maxDifference(at(decoded), at(reference)) > 1)
            ++framesApart;
    }
    QVERIFY2(framesApart <= 2, qPrintable(QString("%1 frames differ").arg(framesApart)));
}

void ConformanceTest::seeksMatchTheLinearDecode_data() {
    QTest::addColumn<QString>("stream");
    QTest::addColumn<qint32>("step");
    // Streams with frames that libmpg123 cannot decode (damaged side
    // information, a bit deficit, Layer II allocations running out of bits,
    // a change of sample rate) drop those frames' synthesis in a linear
    // decode too, so no decode started later can know the filter's state;
    // one more ends its linear decode where it turns to free format.
    const QStringList damaged = {
        "l2-nonstandard-fl1_fl2_ff.bit",          "l2-nonstandard-free_format.bit",
        "l2-nonstandard-test32-size.bit",         "l3-nonstandard-compl-sideinfo-blocktype.bit",
        "l3-nonstandard-compl-sideinfo-size.bit", "l3-nonstandard-he_44_48khz.bit"};
    const QStringList names = conformanceDir().entryList({"*.bit"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith("ILL") || damaged.contains(name))
            continue;
        // Every fourth start frame where MPEG-2 Layer III fills its
        // reservoir from many small frames (its seeks cost the most); every
        // ninth elsewhere.
        const qint32 step = name.startsWith("M2L3_") || name.startsWith("l3-test4") ? 4 : 9;
        QTest::newRow(qPrintable(name)) << conformanceDir().filePath(name) << step;
    }
}

// A decode that starts at any frame gives the very samples of the decode
// from the start, up to the stream's end.
void ConformanceTest::seeksMatchTheLinearDecode() {
    QFETCH(QString, stream);
    QFETCH(qint32, step);
    MpegStream decoder;
    if (!decoder.open(stream))
        QSKIP("no audio in this stream");
    const belvor::StreamFacts facts = decoder.facts();
    const int channels = facts.channels;
    const std::vector<int16_t> linear = decodeAll(decoder);
    QCOMPARE(qint64(linear.size()), facts.totalSamples * channels);
    const qint64 length = 3 * facts.samplesPerFrame;
    std::vector<int16_t> block(size_t(length * channels));
    for (qint32 frame = 0; frame < facts.frameCount; frame += step) {
        const Result seeked = decoder.seekFrame(frame);
        QVERIFY2(seeked, qPrintable(logText(seeked)));
        const qint64 start = decoder.frameStartSample(frame);
        const qint64 got = decoder.read(block.data(), length);
        QCOMPARE(got, std::min(length, facts.totalSamples - start));
        QVERIFY2(std::equal(block.begin(), block.begin() + got * channels,
                            linear.begin() + start * channels),
                 qPrintable(QString("from frame %1").arg(frame)));
    }
}

void ConformanceTest::robustness_data() {
    QTest::addColumn<QString>("stream");
    const QStringList names =
        conformanceDir().entryList({"ILL*.bit", "*-nonstandard-*.bit"}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << conformanceDir().filePath(name);
}

// No crash and no hang; whatever opens decodes to its stated length, at one
// fixed format, and seeks inside it without harm.
void ConformanceTest::robustness() {
    QFETCH(QString, stream);
    MpegStream decoder;
    if (const Result opened = decoder.open(stream); !opened) {
        QCOMPARE(decoder.facts().frameCount, 0);
        QCOMPARE(decoder.facts().sampleRate, 0);
        QCOMPARE(opened.failure().kind, Failure::Kind::NotMpegAudio);
        QCOMPARE(opened.failure().path, stream);
        return;
    }
    const belvor::StreamFacts facts = decoder.facts();
    QVERIFY(facts.frameCount > 0);
    QVERIFY(facts.channels == 1 || facts.channels == 2);
    const std::vector<int16_t> decoded = decodeAll(decoder);
    QCOMPARE(decoded.size() % size_t(facts.channels), size_t(0));
    QVERIFY(qint64(decoded.size()) <= facts.totalSamples * facts.channels);
    QVERIFY(decoder.seekFrame(facts.frameCount / 2));
    std::vector<int16_t> block(4096 * facts.channels);
    while (decoder.read(block.data(), 4096) > 0) {
    }
    QCOMPARE(decoder.facts().channels, facts.channels);
}

QTEST_GUILESS_MAIN(ConformanceTest)
#include "ConformanceTest.moc"
