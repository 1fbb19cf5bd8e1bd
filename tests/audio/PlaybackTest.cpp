// Playback through the Decoder facade on a fake sound device that sounds
// exactly as much as the test tells it to.
#include "Playback.h"
#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "ModuleSoundOutput.h"
#include "MpegStream.h"
#include "PcmSource.h"
#include "TestMedia.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace belvor;

namespace {

constexpr qint64 second = 1'000'000; // microseconds

struct Rig {
    FakeSoundOutput* output = nullptr; // owned by the decoder
    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<QSignalSpy> frames;

    Rig() {
        auto fake = std::make_unique<FakeSoundOutput>();
        output = fake.get();
        decoder = std::make_unique<Decoder>(std::move(fake));
        frames = std::make_unique<QSignalSpy>(decoder.get(), &Decoder::ActFrame);
    }
    // The next report of the heard frame.
    qint32 nextFrame() {
        frames->clear();
        if (!frames->wait(1000))
            return -1;
        return frames->last().at(0).toInt();
    }
    qint32 lastFrame() const { return frames->isEmpty() ? -1 : frames->last().at(0).toInt(); }
};

std::vector<int16_t> samplesOf(const QByteArray& bytes) {
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

} // namespace

class PlaybackTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_mp3;                  // 6 s, stereo, 44.1 kHz
    QString m_long;                 // 40 s: more than the stream reads ahead
    MpegStream m_reference;         // the same file, for its frame and sample map
    std::vector<int16_t> m_decoded; // the file's whole decode by ffmpeg

    // `bytes` (stereo 16-bit) are the file's decode from sample frame `from` on.
    bool sameAudio(const QByteArray& bytes, qint64 from) const {
        const auto sent = samplesOf(bytes);
        const qint64 begin = from * 2;
        if (sent.empty() || begin + qint64(sent.size()) > qint64(m_decoded.size()))
            return false;
        const std::vector<int16_t> expected(m_decoded.begin() + begin,
                                            m_decoded.begin() + begin + qint64(sent.size()));
        // Two independent decoders may round a sample differently.
        return testmedia::maxDifference(sent, expected) <= 2;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_mp3 = m_dir.filePath("six.mp3");
        QVERIFY(testmedia::makeMp3(m_mp3, 6.0, {"-b", "128"}));
        QVERIFY(m_reference.open(m_mp3));
        m_decoded = testmedia::ffmpegDecode(m_mp3);
        QVERIFY(!m_decoded.empty());
        m_long = m_dir.filePath("forty.mp3");
        QVERIFY(testmedia::makeMp3(m_long, 40.0, {"-b", "320"}));
    }

    void facts_data() {
        QTest::addColumn<QStringList>("lameArgs");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("channelMode");
        QTest::addColumn<double>("msPerFrame");
        QTest::newRow("joint stereo 44.1k")
            << QStringList{"-b", "128", "-m", "j"} << 44100 << 128000 << 2 << 1152000.0 / 44100;
        QTest::newRow("plain stereo 48k")
            << QStringList{"-b", "192", "-m", "s"} << 48000 << 192000 << 2 << 24.0;
        QTest::newRow("dual channel 32k")
            << QStringList{"-b", "96", "-m", "d"} << 32000 << 96000 << 2 << 36.0;
        QTest::newRow("mono 22.05k")
            << QStringList{"-b", "32", "-m", "m"} << 22050 << 32000 << 4 << 576000.0 / 22050;
    }
    void facts() {
        QFETCH(QStringList, lameArgs);
        QFETCH(int, rate);
        QFETCH(int, bitRate);
        QFETCH(int, channelMode);
        QFETCH(double, msPerFrame);
        const QString mp3 = m_dir.filePath(QString("facts-%1.mp3").arg(QTest::currentDataTag()));
        QVERIFY(testmedia::makeMp3(
            mp3, 2.0, lameArgs + QStringList{"--resample", QString::number(rate / 1000.0)}, rate,
            2));
        MpegStream reference;
        QVERIFY(reference.open(mp3));
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, mp3));
        QCOMPARE(rig.decoder->SampleRate(), rate);
        QCOMPARE(rig.decoder->BitRate(), bitRate);
        QCOMPARE(int(rig.decoder->ChannelMode()), channelMode);
        QCOMPARE(qRound(rig.decoder->MsPerFrame() * 1000), qRound(msPerFrame * 1000));
        QCOMPARE(rig.decoder->FrameCount(), reference.facts().frameCount);
        // Two seconds of audio in frames of that length.
        QVERIFY(qAbs(rig.decoder->FrameCount() - 2000 / msPerFrame) < 3);
    }

    void heardFrameFollowsWhatWasSounded() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        QCOMPARE(rig.output->startCount(), 1);
        QCOMPARE(rig.lastFrame(), 0);

        // Two seconds decoded into the device's buffer, none of it heard yet.
        QCOMPARE(rig.output->fill(2 * second), 2 * 44100 * 4);
        QCOMPARE(rig.nextFrame(), 0);

        const qint64 heardSamples[] = {44100 / 2, 44100, 3 * 44100};
        qint64 played = 0;
        for (const qint64 samples : heardSamples) {
            rig.output->play((samples - played) * second / 44100);
            played = samples;
            QCOMPARE(rig.nextFrame(), m_reference.frameAtSample(samples));
        }
        QVERIFY(rig.lastFrame() > 100); // 3 s of 26 ms frames
    }

    void endReportsTheLastFrame() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(10 * second); // past the end
        QTRY_VERIFY(!rig.output->isStarted());
        const qint32 count = rig.decoder->FrameCount();
        QCOMPARE(rig.lastFrame(), count - 1);
        for (const auto& report : *rig.frames)
            QVERIFY(report.at(0).toInt() >= 0 && report.at(0).toInt() < count);
        // Every sample of the file went to the device, nothing more.
        QCOMPARE(rig.output->data().size(), qint64(m_decoded.size()) * 2);
        QVERIFY(testmedia::maxDifference(samplesOf(rig.output->data()), m_decoded) <= 2);
        // The end stays reported; nothing follows.
        rig.frames->clear();
        QTest::qWait(120);
        QVERIFY(rig.frames->isEmpty());
    }

    void reportsComeEvery50msWhileSounding() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> times;
        std::vector<qint32> frames;
        connect(rig.decoder.get(), &Decoder::ActFrame, this, [&](qint32 frame) {
            times.push_back(clock.elapsed());
            frames.push_back(frame);
        });
        rig.output->setSpeed(1.0);
        QTest::qWait(1500);
        rig.output->setSpeed(0);
        const qint64 elapsed = clock.elapsed();

        QVERIFY2(times.size() >= 20, qPrintable(QString::number(times.size())));
        QVERIFY(std::is_sorted(frames.begin(), frames.end()));
        // The timer asks for 40 ms; a busy machine may delay some ticks, so
        // the typical gap is what must stay within 50 ms.
        std::vector<qint64> gaps;
        for (size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        QVERIFY2(gaps[gaps.size() / 2] <= 50, qPrintable(QString::number(gaps[gaps.size() / 2])));
        QVERIFY2(gaps.back() < 500, qPrintable(QString::number(gaps.back())));
        // Frames advance as the device sounds: 1000 / 26.12 per second.
        const double rate = (frames.back() - frames.front()) * 1000.0 / elapsed;
        QVERIFY2(rate > 38.3 * 0.7 && rate < 38.3 * 1.3, qPrintable(QString::number(rate)));
    }

    void pauseTogglesAndHoldsThePosition() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(second);
        const qint32 before = rig.nextFrame();
        QCOMPARE(before, m_reference.frameAtSample(44100));

        rig.decoder->Pause();
        QVERIFY(rig.output->isSuspended());
        QCOMPARE(rig.output->play(second), 0); // a suspended device sounds nothing
        rig.frames->clear();
        QTest::qWait(120);
        QVERIFY(rig.frames->isEmpty());

        rig.decoder->Pause();
        QVERIFY(!rig.output->isSuspended());
        QCOMPARE(rig.output->suspendCount(), 1);
        QCOMPARE(rig.output->resumeCount(), 1);
        QCOMPARE(rig.output->startCount(), 1);
        QCOMPARE(rig.nextFrame(), before);
        rig.output->play(second);
        QCOMPARE(rig.nextFrame(), m_reference.frameAtSample(2 * 44100));
    }

    void seekLandsOnTheExactFrame_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<qint32>("target");
        QTest::newRow("playing, forward") << false << 150;
        QTest::newRow("playing, back to the start") << false << 0;
        QTest::newRow("paused, forward") << true << 201;
        QTest::newRow("playing, past the end") << false << 100000;
        QTest::newRow("playing, below 0") << false << -5;
    }
    void seekLandsOnTheExactFrame() {
        QFETCH(bool, paused);
        QFETCH(qint32, target);
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->fill(second);
        rig.output->play(second / 2);
        if (paused)
            rig.decoder->Pause();

        rig.frames->clear();
        QCOMPARE(rig.decoder->Seek(target), 0);
        const qint32 landed = std::clamp(target, 0, rig.decoder->FrameCount() - 1);
        QCOMPARE(rig.lastFrame(), landed); // reported at once
        if (paused) {
            QVERIFY(rig.output->isSuspended()); // held until the resume drops it
            QCOMPARE(rig.output->play(second), 0);
            rig.decoder->Pause();
        }
        QCOMPARE(rig.output->startCount(), 2);
        QVERIFY(rig.output->isStarted());

        // The device gets the file's own samples from that frame on.
        rig.output->play(second / 4);
        const qint64 from = m_reference.frameStartSample(landed);
        QVERIFY(!rig.output->data().isEmpty());
        QVERIFY(sameAudio(rig.output->data(), from));
        // And the heard position goes on from there.
        const qint64 heard = from + rig.output->data().size() / 4;
        QCOMPARE(rig.nextFrame(), std::max(landed, m_reference.frameAtSample(heard)));
    }

    void endFrameEndsTheOutput_data() {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint32>("end");  // given to setEndFrame
        QTest::addColumn<qint32>("stop"); // frame after the last heard
        QTest::newRow("a range") << 40 << 100 << 100;
        QTest::newRow("one frame") << 40 << 41 << 41;
        QTest::newRow("past the stream") << 200 << 100000 << -1;
        QTest::newRow("end before start") << 100 << 40 << 100;
    }
    void endFrameEndsTheOutput() {
        QFETCH(qint32, start);
        QFETCH(qint32, end);
        QFETCH(qint32, stop);
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        if (stop < 0)
            stop = rig.decoder->FrameCount();
        rig.decoder->setEndFrame(end);
        rig.decoder->Play();
        rig.decoder->Seek(start);
        QCOMPARE(rig.lastFrame(), start);
        rig.frames->clear();
        // Heard step by step: the range's last frame is told only at its end.
        const qint32 last = std::max(start, stop - 1);
        while (rig.output->isStarted()) {
            rig.output->play(second / 10);
            QVERIFY(rig.nextFrame() >= 0);
            if (rig.output->isStarted())
                QVERIFY2(rig.lastFrame() < last || last == start,
                         qPrintable(QString::number(rig.lastFrame())));
        }
        QCOMPARE(rig.lastFrame(), last);
        // Exactly the samples of frames start..stop-1 went to the device.
        const qint64 from = m_reference.frameStartSample(start);
        const qint64 samples = std::max<qint64>(m_reference.frameStartSample(stop) - from, 0);
        QCOMPARE(rig.output->data().size(), samples * 4);
        if (samples > 0)
            QVERIFY(sameAudio(rig.output->data(), from));

        // A new OpenFile plays to the stream's end again.
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(10 * second);
        QTRY_VERIFY(!rig.output->isStarted());
        QCOMPARE(rig.lastFrame(), rig.decoder->FrameCount() - 1);
        QCOMPARE(rig.output->data().size(), qint64(m_decoded.size()) * 2);
    }

    void playStartsFromTheTopAndOpenReplaces() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(2 * second);
        QVERIFY(rig.nextFrame() > 50);
        rig.decoder->Play();
        QCOMPARE(rig.lastFrame(), 0);
        QCOMPARE(rig.output->startCount(), 2);
        rig.output->play(second / 10);
        QVERIFY(sameAudio(rig.output->data(), 0));

        QCOMPARE(rig.output->mediaName(), QFileInfo(m_mp3).fileName());

        // A new file replaces the playing one: the device stops, facts change.
        const QString mono = m_dir.filePath("mono.mp3");
        QVERIFY(testmedia::makeMp3(mono, 1.0, {"-m", "m"}, 44100, 1));
        QVERIFY(rig.decoder->OpenFile({}, mono));
        QVERIFY(!rig.output->isStarted());
        QCOMPARE(rig.decoder->ChannelMode(), ChannelMode::Mono);
        rig.frames->clear();
        QTest::qWait(100);
        QVERIFY(rig.frames->isEmpty());
        rig.decoder->Play();
        QCOMPARE(rig.output->format().channels, 1);
        // The device names the stream after the file it plays.
        QCOMPARE(rig.output->mediaName(), QStringLiteral("mono.mp3"));
    }

    void stopAndNothingOpenDoNoHarm() {
        Rig rig;
        // Nothing open yet: every call is harmless and silent.
        rig.decoder->Stop();
        rig.decoder->Pause();
        rig.decoder->Seek(100);
        rig.decoder->Play();
        rig.decoder->Pause();
        QCOMPARE(rig.decoder->FrameCount(), 0);
        QCOMPARE(rig.decoder->ChannelMode(), ChannelMode::None);
        QCOMPARE(rig.output->startCount(), 0);
        QVERIFY(rig.frames->isEmpty());

        // A file that is no MPEG audio.
        const QString junk = m_dir.filePath("junk.mp3");
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        const Result junkOpened = rig.decoder->OpenFile({}, junk);
        QVERIFY(!junkOpened);
        QCOMPARE(junkOpened.failure(), (Failure{Failure::Kind::NotMpegAudio, junk, {}}));
        const QString missing = m_dir.filePath("missing.mp3");
        const Result missingOpened = rig.decoder->OpenFile({}, missing);
        QVERIFY(!missingOpened);
        QCOMPARE(missingOpened.failure().kind, Failure::Kind::SourceMissing);
        QCOMPARE(missingOpened.failure().path, missing);
        rig.decoder->Play();
        QCOMPARE(rig.output->startCount(), 0);

        // Stopped output stays stopped whatever comes after.
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(second);
        rig.decoder->Stop();
        QVERIFY(!rig.output->isStarted());
        rig.decoder->Stop();
        rig.decoder->Seek(10);
        rig.decoder->Pause();
        rig.decoder->Pause();
        QCOMPARE(rig.output->startCount(), 1);
        rig.frames->clear();
        QTest::qWait(100);
        QVERIFY(rig.frames->isEmpty());
    }

    void brokenDeviceGoesOnWhereItWas() {
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(second);
        const qint32 heard = rig.nextFrame();
        rig.output->breakDown();
        QVERIFY(failures.isEmpty()); // taken up again, nothing to tell
        QCOMPARE(rig.output->startCount(), 2);
        QVERIFY(rig.output->isStarted());
        QCOMPARE(rig.lastFrame(), heard);
        rig.output->play(second / 10);
        QVERIFY(sameAudio(rig.output->data(), m_reference.frameStartSample(heard)));
    }

    void refusedDeviceDoesNoHarm() {
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.output->setRefuseStart(true);
        rig.decoder->Play();
        QCOMPARE(rig.output->startCount(), 1);
        QVERIFY(!rig.output->isStarted());
        // Told at once, not left as a position that stands still.
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.at(0).at(0).value<Failure>().kind, Failure::Kind::SoundOutputUnavailable);
        QCOMPARE(failures.at(0).at(0).value<Failure>().path, m_mp3); // names the song
        // Playing stopped there: nothing tries the device behind the person's back.
        rig.decoder->Pause();
        rig.decoder->Pause();
        QCOMPARE(rig.decoder->Seek(100), 1);
        QCOMPARE(rig.output->startCount(), 1);
        rig.frames->clear();
        QTest::qWait(100);
        QVERIFY(rig.frames->isEmpty()); // no position runs on without sound

        // Once the device takes the stream again, playing works as ever.
        rig.output->setRefuseStart(false);
        rig.decoder->Play();
        QVERIFY(rig.output->isStarted());
        rig.output->play(second);
        QCOMPARE(rig.nextFrame(), m_reference.frameAtSample(44100));
        QCOMPARE(failures.count(), 1);
    }

    // Every way of moving the output keeps the device's stream: each run
    // replaces the one before in start(), nothing stops the device between.
    void movesKeepTheDeviceStream() {
        Rig rig;
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        const int stops = rig.output->stopCount(); // the open's
        rig.output->fill(second);
        rig.output->play(second / 2);
        rig.decoder->Seek(150); // a jump, a slider click
        rig.decoder->Seek(20);
        rig.decoder->Pause(); // a slider press, a seek held, the release
        rig.decoder->Seek(90);
        rig.decoder->Pause();
        rig.decoder->Play(); // play while playing
        QCOMPARE(rig.output->startCount(), 5);
        QCOMPARE(rig.output->stopCount(), stops);
        QVERIFY(rig.output->isStarted());
        rig.output->play(second / 4);
        QVERIFY(sameAudio(rig.output->data(), 0));
    }

    // A device that breaks down (a sound server restarting) is taken up again
    // where it was heard once it takes the stream, and told only when it does
    // not come back in time.
    void brokenDeviceIsTriedUntilItComesBack_data() {
        QTest::addColumn<int>("downMs");
        QTest::addColumn<bool>("told");
        QTest::newRow("back within a second") << 1000 << false;
        QTest::newRow("gone for good") << 60'000 << true;
    }
    void brokenDeviceIsTriedUntilItComesBack() {
        QFETCH(int, downMs);
        QFETCH(bool, told);
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->play(second);
        const qint32 heard = rig.nextFrame();
        rig.output->setRefuseStart(true);
        rig.output->breakDown();
        QTimer::singleShot(downMs, rig.output, [&rig] { rig.output->setRefuseStart(false); });
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.output->isStarted() || !failures.isEmpty(),
                                 Playback::outputRetryMs + 2000);
        QCOMPARE(rig.lastFrame(), heard);
        if (told) {
            QCOMPARE(failures.count(), 1);
            const auto failure = failures.at(0).at(0).value<Failure>();
            QCOMPARE(failure.kind, Failure::Kind::SoundOutputFailed);
            QCOMPARE(failure.path, m_mp3);
            QVERIFY(clock.elapsed() >= Playback::outputRetryMs - 500);
            rig.output->setRefuseStart(false);
            QTest::qWait(2 * Playback::outputRetryIntervalMs);
            QVERIFY(!rig.output->isStarted()); // stopped there
            return;
        }
        QVERIFY(failures.isEmpty());
        rig.output->play(second / 10);
        QVERIFY(sameAudio(rig.output->data(), m_reference.frameStartSample(heard)));
        QVERIFY(rig.nextFrame() >= heard);
    }

    // A device that takes data and then stands still (removed under its
    // stream) counts as broken down: output starts again on whatever device
    // there is, and when there is none the song is told within two seconds.
    void stalledDeviceIsNoticed_data() {
        QTest::addColumn<bool>("anotherDevice");
        QTest::newRow("another device") << true;
        QTest::newRow("no device left") << false;
    }
    void stalledDeviceIsNoticed() {
        QFETCH(bool, anotherDevice);
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->fill(second);
        rig.output->play(second / 2);
        const qint32 heard = rig.nextFrame();
        rig.output->setRefuseStart(!anotherDevice);
        QElapsedTimer clock;
        clock.start();
        if (anotherDevice) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.output->startCount(), 2, 2000);
            QVERIFY(rig.output->isStarted());
            QVERIFY(failures.isEmpty());
            rig.output->play(second / 10);
            QVERIFY(sameAudio(rig.output->data(), m_reference.frameStartSample(heard)));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 3000);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failures.at(0).at(0).value<Failure>().path, m_mp3);
        QCOMPARE(rig.lastFrame(), heard);
    }

    // A source that vanishes or shrinks while it plays is told, naming the
    // file, and playing stops where it gave out.
    void sourceGivingOutIsTold() {
        const QString copy = m_dir.filePath(QStringLiteral("givesout.mp3"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_long, copy));
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, copy));
        rig.decoder->Play();
        rig.output->play(second);
        const qint32 count = rig.decoder->FrameCount();

        // Shrunk past what was read ahead: the stream ends early.
        QFile file(copy);
        QVERIFY(file.resize(file.size() / 3));
        rig.output->play(60 * second);
        QTRY_COMPARE(failures.count(), 1);
        auto failure = failures.at(0).at(0).value<Failure>();
        QCOMPARE(failure.path, copy);
        QCOMPARE(failure.kind, Failure::Kind::SourceUnreadable);
        QVERIFY(!rig.output->isStarted());
        QVERIFY2(rig.lastFrame() < count * 2 / 3, qPrintable(QString::number(rig.lastFrame())));

        // Gone: the next move cannot read it again.
        rig.decoder->Play();
        QVERIFY(QFile::remove(copy));
        rig.decoder->Seek(count / 2);
        QCOMPARE(failures.count(), 2);
        failure = failures.at(1).at(0).value<Failure>();
        QCOMPARE(failure.path, copy);
        QCOMPARE(failure.kind, Failure::Kind::SourceMissing);
        QVERIFY(!rig.output->isStarted());
    }

    // A device that breaks down before sounding anything would only fail
    // again: playing stops where it was and says so.
    void deviceBrokenAtOnceIsTold() {
        Rig rig;
        QSignalSpy failures(rig.decoder.get(), &Decoder::failed);
        QVERIFY(rig.decoder->OpenFile({}, m_mp3));
        rig.decoder->Play();
        rig.output->breakDown();
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.at(0).at(0).value<Failure>().kind, Failure::Kind::SoundOutputFailed);
        QCOMPARE(rig.output->startCount(), 1);
        rig.frames->clear();
        QTest::qWait(100);
        QVERIFY(rig.frames->isEmpty());
    }

    // The sound device comes from a module loaded at the first play, the
    // first of its places that holds one (beside the program, then where an
    // installed program keeps it). One that is missing or broken is told as
    // an incomplete installation, naming the module once, and nothing plays.
    void unloadableSoundModuleRefuses_data() {
        QTest::addColumn<QString>("module");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("no-such-module.so"));
        QTest::newRow("not a module") << m_mp3;
    }

    void unloadableSoundModuleRefuses() {
        QFETCH(QString, module);
        Decoder decoder(std::make_unique<ModuleSoundOutput>(QStringList{module}));
        QSignalSpy frames(&decoder, &Decoder::ActFrame);
        QSignalSpy failures(&decoder, &Decoder::failed);
        QVERIFY(decoder.OpenFile({}, m_mp3));
        decoder.Play();
        QCOMPARE(failures.count(), 1);
        const auto failure = failures.at(0).at(0).value<Failure>();
        QCOMPARE(failure.kind, Failure::Kind::ModuleNotLoadable);
        QCOMPARE(failure.path, module);
        QVERIFY2(!failure.systemReason.isEmpty() && !failure.systemReason.contains(module),
                 qPrintable(failure.systemReason));
        frames.clear();
        QTest::qWait(100);
        QVERIFY(frames.isEmpty());
    }

    void firstModuleThatExistsIsLoaded() {
        ModuleSoundOutput output(
            {m_dir.filePath(QStringLiteral("modules/sound-pulse.so")), BELVOR_SOUND_MODULE});
        PcmSource source(m_reference);
        const Result started = output.start({44100, 2}, &source);
        // Loaded: whatever the device says now, it is no longer the module.
        QVERIFY(started || started.failure().kind != Failure::Kind::ModuleNotLoadable);
        output.stop();
    }

    void destroyedWhilePlaying() {
        auto fake = std::make_unique<FakeSoundOutput>();
        QPointer<FakeSoundOutput> output = fake.get();
        {
            Decoder decoder(std::move(fake));
            QVERIFY(decoder.OpenFile({}, m_mp3));
            decoder.Play();
            output->setSpeed(4.0);
            QTest::qWait(100);
            QVERIFY(output->bytesRead() > 0);
        }
        QVERIFY(output.isNull());
    }
};

QTEST_GUILESS_MAIN(PlaybackTest)
#include "PlaybackTest.moc"
