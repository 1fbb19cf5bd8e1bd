// The Decoder facade converting to WAV, driven as the windows drive it:
// OpenFile with a target, Play, Seek to the start frame, and a 50 ms watch
// that stops the decoder once a report comes within 30 frames of the end.
#include "ConversionProgress.h"
#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "MpegStream.h"
#include "TestMedia.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace belvor;

namespace {

std::unique_ptr<Decoder> makeDecoder() {
    // A conversion never needs the sound device.
    return std::make_unique<Decoder>(std::make_unique<FakeSoundOutput>());
}

// The callers' end-of-range watch: every 50 ms, stop once the last report is
// above end - 30.
class Watch : public QObject {
public:
    Watch(Decoder& decoder, qint32 end) {
        connect(&decoder, &Decoder::ActFrame, this,
                [this](qint32 frame) { reports.push_back(frame); });
        connect(&m_timer, &QTimer::timeout, this, [this, &decoder, end] {
            if (!reports.empty() && reports.back() > end - 30) {
                decoder.Stop();
                stopped = true;
                m_timer.stop();
            }
        });
        m_timer.start(50);
    }
    std::vector<qint32> reports;
    bool stopped = false;

private:
    QTimer m_timer;
};

} // namespace

class DecoderConvertTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_mp3; // 30 s, VBR
    MpegStream m_reference;
    std::vector<int16_t> m_decoded;

    // The file's decode by ffmpeg for frames [start, end).
    std::vector<int16_t> expectedRange(qint32 start, qint32 end) const {
        const qint64 from = m_reference.frameStartSample(start) * 2;
        const qint64 to = m_reference.frameStartSample(end) * 2;
        return {m_decoded.begin() + from, m_decoded.begin() + to};
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_mp3 = m_dir.filePath("thirty.mp3");
        QVERIFY(testmedia::makeMp3(m_mp3, 30.0, {"-V", "2"}));
        QVERIFY(m_reference.open(m_mp3));
        m_decoded = testmedia::ffmpegDecode(m_mp3);
        QCOMPARE(qint64(m_decoded.size()), m_reference.facts().totalSamples * 2);
    }

    void rangeIsWrittenWhole_data() {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint32>("end"); // -1: the default, the whole stream
        QTest::newRow("whole file") << 0 << -1;
        QTest::newRow("middle") << 300 << 700;
        QTest::newRow("from frame 1") << 1 << 80;
        QTest::newRow("shorter than 30 frames") << 500 << 520;
        QTest::newRow("single frame") << 900 << 901;
    }
    void rangeIsWrittenWhole() {
        QFETCH(qint32, start);
        QFETCH(qint32, end);
        const QString wav = m_dir.filePath(QString("%1.wav").arg(QTest::currentDataTag()));
        auto decoder = makeDecoder();
        QSignalSpy failures(decoder.get(), &Decoder::failed);
        QVERIFY(decoder->OpenFile(wav, m_mp3));
        QVERIFY(QFileInfo::exists(wav));
        if (end < 0)
            end = decoder->FrameCount();
        else
            decoder->setEndFrame(end);
        Watch watch(*decoder, end);
        decoder->Play();
        QCOMPARE(decoder->Seek(start), 0);

        QTRY_VERIFY_WITH_TIMEOUT(watch.stopped, 20000);
        // Nothing came within 30 frames of the end before the last frame.
        QVERIFY(!watch.reports.empty());
        QCOMPARE(watch.reports.back(), end - 1);
        for (size_t i = 0; i + 1 < watch.reports.size(); ++i) {
            QVERIFY(watch.reports[i] >= start);
            QVERIFY(watch.reports[i] < end - 30);
        }
        QCOMPARE(failures.count(), 0);

        const auto written = testmedia::readWav(wav);
        QVERIFY(written.valid);
        QCOMPARE(written.channels, 2);
        QCOMPARE(written.rate, 44100);
        const auto expected = expectedRange(start, end);
        QCOMPARE(written.samples.size(), expected.size());
        QVERIFY(testmedia::maxDifference(written.samples, expected) <= 2);
    }

    // The conversions above run in a few big blocks, so their progress seldom
    // lands near the end; the hold-back itself, frame by frame:
    void reportsHoldBackTheEnd_data() {
        QTest::addColumn<qint32>("written");
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint32>("end");
        QTest::addColumn<qint32>("reported");
        QTest::newRow("early in the range") << 120 << 100 << 500 << 120;
        QTest::newRow("last frame before the guard") << 469 << 100 << 500 << 469;
        QTest::newRow("first frame in the guard") << 470 << 100 << 500 << 469;
        QTest::newRow("one short of the end") << 498 << 100 << 500 << 469;
        QTest::newRow("nothing written yet") << -1 << 0 << 500 << -1;
        QTest::newRow("range within the guard") << 510 << 500 << 520 << -1;
        QTest::newRow("range of exactly the guard") << 529 << 500 << 531 << 500;
    }
    void reportsHoldBackTheEnd() {
        QFETCH(qint32, written);
        QFETCH(qint32, start);
        QFETCH(qint32, end);
        QFETCH(qint32, reported);
        const qint32 frame = reportableFrame(written, start, end);
        QCOMPARE(frame, reported);
        // Whatever is reported leaves the callers' watch running.
        QVERIFY(!(frame > end - conversionEndGuard));
    }

    void stopMidwayLeavesAValidFile() {
        const QString wav = m_dir.filePath("cut.wav");
        auto decoder = makeDecoder();
        QVERIFY(decoder->OpenFile(wav, m_mp3));
        QSignalSpy frames(decoder.get(), &Decoder::ActFrame);
        decoder->Play();
        decoder->Seek(100);
        QCoreApplication::processEvents(); // the conversion starts
        decoder->Stop();
        frames.clear();

        // However far the conversion got, the file holds a start of the range.
        const auto written = testmedia::readWav(wav);
        QVERIFY(written.valid);
        QCOMPARE(written.samples.size() % 2, size_t(0));
        const auto whole = expectedRange(100, decoder->FrameCount());
        QVERIFY(written.samples.size() <= whole.size());
        QVERIFY(testmedia::maxDifference(written.samples, whole) <= 2);
        QTest::qWait(100);
        QCOMPARE(frames.count(), 0);
        // Stopped stays stopped.
        decoder->Play();
        decoder->Stop();
        QCOMPARE(testmedia::readWav(wav).samples.size(), written.samples.size());
    }

    void destroyedWhileConverting() {
        const QString wav = m_dir.filePath("dropped.wav");
        {
            auto decoder = makeDecoder();
            QVERIFY(decoder->OpenFile(wav, m_mp3));
            decoder->Play();
            QCoreApplication::processEvents();
        }
        const auto written = testmedia::readWav(wav);
        QVERIFY(written.valid);
        QVERIFY(testmedia::maxDifference(written.samples, m_decoded) <= 2);
    }

    void newOpenReplacesAConversion() {
        const QString first = m_dir.filePath("first.wav");
        auto decoder = makeDecoder();
        QVERIFY(decoder->OpenFile(first, m_mp3));
        decoder->Play();
        QCoreApplication::processEvents();
        // Playing the file now ends the conversion and leaves its file valid.
        QVERIFY(decoder->OpenFile({}, m_mp3));
        QVERIFY(testmedia::readWav(first).valid);
        QCOMPARE(decoder->FrameCount(), m_reference.facts().frameCount);
    }

    void unwritableTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::newRow("missing folder")
            << m_dir.filePath("no/such/folder/x.wav") << Failure::Kind::TargetFolderMissing;
        QTest::newRow("a folder") << m_dir.path() << Failure::Kind::TargetExists;
    }
    void unwritableTarget() {
        QFETCH(QString, target);
        QFETCH(Failure::Kind, kind);
        auto decoder = makeDecoder();
        QSignalSpy failures(decoder.get(), &Decoder::failed);
        QSignalSpy frames(decoder.get(), &Decoder::ActFrame);
        // OpenFile's result reports it, no signal.
        const Result opened = decoder->OpenFile(target, m_mp3);
        QVERIFY(!opened);
        QCOMPARE(opened.failure().kind, kind);
        QCOMPARE(opened.failure().path, target);
        QCOMPARE(failures.count(), 0);
        // What follows does no harm.
        decoder->Play();
        decoder->Seek(10);
        decoder->Pause();
        decoder->Stop();
        QTest::qWait(100);
        QCOMPARE(frames.count(), 0);
    }

    // The source disappears between OpenFile() and Play(): failed once,
    // blaming the source, and no report of the range's last frame.
    void sourceGoneBeforePlay() {
        const QString source = m_dir.filePath("going.mp3");
        const QString target = m_dir.filePath("going.wav");
        QVERIFY(QFile::copy(m_mp3, source));
        auto decoder = makeDecoder();
        QSignalSpy failures(decoder.get(), &Decoder::failed);
        QSignalSpy frames(decoder.get(), &Decoder::ActFrame);
        QVERIFY(decoder->OpenFile(target, source));
        QVERIFY(QFile::remove(source));
        decoder->Play();
        QTRY_COMPARE(failures.count(), 1);
        const auto failure = failures.at(0).at(0).value<Failure>();
        QCOMPARE(failure.kind, Failure::Kind::SourceMissing);
        QCOMPARE(failure.path, source);
        QCOMPARE(failure.systemReason, QString::fromLocal8Bit(std::strerror(ENOENT)));
        QTest::qWait(100);
        QCOMPARE(failures.count(), 1);
        for (const auto& report : frames)
            QVERIFY(report.at(0).toInt() < decoder->FrameCount() - 30);
        QVERIFY(testmedia::readWav(target).valid);
    }
};

QTEST_GUILESS_MAIN(DecoderConvertTest)
#include "DecoderConvertTest.moc"
