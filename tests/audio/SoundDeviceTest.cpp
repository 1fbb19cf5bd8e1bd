// Playback on the real sound module through a PulseAudio null sink of the test's
// own, whose monitor is recorded to hear what came out.
#include "Decoder.h"
#include "ModuleSoundOutput.h"
#include "TestMedia.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace belvor;

namespace {

constexpr int rate = 44100;

// What the null sink sounded, as the monitor gives it: mono 16-bit.
class Recorder {
public:
    explicit Recorder(const QString& sink) {
        m_parec.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_parec.start("parec",
                      {"-d", sink + ".monitor", "--format=s16le", "--rate=" + QString::number(rate),
                       "--channels=1", "--latency-msec=20"});
    }
    ~Recorder() { stop(); }
    bool isRecording() { return m_parec.waitForStarted(5000); }
    std::vector<int16_t> stop() {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.terminate();
            m_parec.waitForFinished(5000);
        }
        const QByteArray pcm = m_parec.readAllStandardOutput();
        std::vector<int16_t> samples(static_cast<size_t>(pcm.size()) / 2);
        if (!samples.empty()) // memcpy takes no null pointer, not even for 0 bytes
            std::memcpy(samples.data(), pcm.constData(), samples.size() * 2);
        return samples;
    }

private:
    QProcess m_parec;
};

double rms(const int16_t* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Pitch from the rising zero crossings of a stretch of tone.
double frequency(const int16_t* s, size_t n) {
    int rises = 0;
    for (size_t i = 1; i < n; ++i)
        rises += s[i - 1] < 0 && s[i] >= 0;
    return rises * double(rate) / double(n);
}

// Runs of 50 ms blocks: the pitch of each block loud throughout, 0 for a quiet
// one, -1 for one that is partly quiet (a tone's end, a gap), whose crossings
// would read as a lower pitch.
std::vector<double> blockPitches(const std::vector<int16_t>& rec) {
    const size_t block = rate / 20;
    const size_t half = block / 2;
    std::vector<double> pitches;
    for (size_t at = 0; at + block <= rec.size(); at += block) {
        const bool first = rms(&rec[at], half) > 1000;
        const bool second = rms(&rec[at + half], half) > 1000;
        pitches.push_back(first && second   ? frequency(&rec[at], block)
                          : first || second ? -1.0
                                            : 0.0);
    }
    return pitches;
}

int countNear(const std::vector<double>& pitches, double hz) {
    return int(std::count_if(pitches.begin(), pitches.end(),
                             [hz](double p) { return std::abs(p - hz) < hz * 0.05; }));
}

} // namespace

class SoundDeviceTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_mp3; // 2 s of 1 kHz, then 2 s of 2 kHz
    QString m_sink;
    QString m_module;
    QProcess m_keepAwake;

    struct Rig {
        std::unique_ptr<Decoder> decoder;
        std::unique_ptr<QSignalSpy> frames;
        QElapsedTimer clock;
        std::vector<std::pair<qint64, qint32>> reports; // (ms, frame)
    };
    std::unique_ptr<Rig> makeRig() {
        auto rig = std::make_unique<Rig>();
        rig->decoder = std::make_unique<Decoder>(
            std::make_unique<ModuleSoundOutput>(QStringList{BELVOR_SOUND_MODULE}, m_sink.toUtf8()));
        rig->frames = std::make_unique<QSignalSpy>(rig->decoder.get(), &Decoder::ActFrame);
        rig->clock.start();
        Rig* r = rig.get();
        connect(rig->decoder.get(), &Decoder::ActFrame, this,
                [r](qint32 frame) { r->reports.emplace_back(r->clock.elapsed(), frame); });
        return rig;
    }
    static qint32 last(const Rig& rig) {
        return rig.reports.empty() ? -1 : rig.reports.back().second;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (!testmedia::run("pactl", {"info"}))
            QSKIP("No PulseAudio server answers (pactl info); ./test.sh starts one.");
        QVERIFY(m_dir.isValid());

        // A sink of our own, so other tests' sound cannot mix into the recording.
        m_sink = QString("belvor_test_%1").arg(QCoreApplication::applicationPid());
        QByteArray module;
        QVERIFY(testmedia::run("pactl", {"load-module", "module-null-sink", "sink_name=" + m_sink},
                               &module));
        m_module = QString::fromLatin1(module).trimmed();
        // An idle null sink sleeps in blocks of two seconds and only notices a
        // new stream when it wakes, which would hold every start for up to two
        // seconds; a silent low-latency stream keeps it awake as a sound card
        // is, once the sink has woken up to it.
        m_keepAwake.setStandardInputFile("/dev/zero");
        m_keepAwake.start("pacat", {"-d", m_sink, "--format=s16le", "--rate=44100", "--channels=2",
                                    "--latency-msec=20"});
        QVERIFY(m_keepAwake.waitForStarted(5000));
        QTest::qWait(2500);
        QCOMPARE(m_keepAwake.state(), QProcess::Running);

        const QString low = m_dir.filePath("low.wav");
        const QString high = m_dir.filePath("high.wav");
        const QString both = m_dir.filePath("both.wav");
        for (const auto& [wav, hz] : {std::pair{low, 1000}, std::pair{high, 2000}})
            QVERIFY(testmedia::run("sox",
                                   {"-n", "-r", QString::number(rate), "-c", "2", "-b", "16", wav,
                                    "synth", "2", "sine", QString::number(hz), "vol", "0.5"}));
        QVERIFY(testmedia::run("sox", {low, high, both}));
        m_mp3 = m_dir.filePath("tones.mp3");
        QVERIFY(testmedia::lame(both, m_mp3, {"-b", "192"}));
    }

    void cleanupTestCase() {
        m_keepAwake.kill();
        m_keepAwake.waitForFinished(5000);
        if (!m_module.isEmpty())
            testmedia::run("pactl", {"unload-module", m_module});
    }

    void playsTheFileAtItsRate() {
        Recorder recorder(m_sink);
        QVERIFY(recorder.isRecording());
        QTest::qWait(300);
        auto rig = makeRig();
        QVERIFY(rig->decoder->OpenFile({}, m_mp3));
        const qint32 count = rig->decoder->FrameCount();
        const double msPerFrame = rig->decoder->MsPerFrame();
        rig->decoder->Play();
        QTRY_COMPARE_WITH_TIMEOUT(last(*rig), count - 1, 15000);
        const qint64 ended = rig->clock.elapsed();
        QTest::qWait(300);
        const auto recording = recorder.stop();

        // About four seconds of the file's tones reached the device, in order.
        const auto pitches = blockPitches(recording);
        QVERIFY2(countNear(pitches, 1000) > 30,
                 qPrintable(QString::number(countNear(pitches, 1000))));
        QVERIFY2(countNear(pitches, 2000) > 30,
                 qPrintable(QString::number(countNear(pitches, 2000))));
        const auto firstHigh = std::find_if(pitches.begin(), pitches.end(),
                                            [](double p) { return std::abs(p - 2000) < 100; });
        QVERIFY(std::count_if(firstHigh, pitches.end(),
                              [](double p) { return std::abs(p - 1000) < 50; }) == 0);

        // The reports follow the sound: frames at the stream's own pace, never
        // backwards, with the last frame at the end of the four seconds.
        QVERIFY(ended > 3000 && ended < 8000);
        qint32 previous = 0;
        for (const auto& [ms, frame] : rig->reports) {
            QVERIFY(frame >= previous && frame < count);
            previous = frame;
        }
        const auto& [t0, f0] = rig->reports[rig->reports.size() / 4];
        const auto& [t1, f1] = rig->reports[rig->reports.size() * 3 / 4];
        const double perSecond = (f1 - f0) * 1000.0 / double(t1 - t0);
        const double expected = 1000.0 / msPerFrame;
        qInfo("%d frames heard in %lld ms; %.1f frames/s (stream: %.1f); %d + %d tone blocks",
              count, ended, perSecond, expected, countNear(pitches, 1000),
              countNear(pitches, 2000));
        QVERIFY2(perSecond > expected * 0.6 && perSecond < expected * 1.4,
                 qPrintable(QString("%1 frames/s, expected %2").arg(perSecond).arg(expected)));
        QVERIFY(rig->reports.size() > size_t(3000 / 50 / 2));
    }

    void seekWhilePlayingLandsThere() {
        auto rig = makeRig();
        QVERIFY(rig->decoder->OpenFile({}, m_mp3));
        const qint32 count = rig->decoder->FrameCount();
        const qint32 target = count * 5 / 8; // well inside the 2 kHz half
        rig->decoder->Play();
        QTRY_VERIFY_WITH_TIMEOUT(last(*rig) > 10, 5000);

        Recorder recorder(m_sink);
        QVERIFY(recorder.isRecording());
        QTest::qWait(300);
        const size_t before = rig->reports.size();
        rig->decoder->Seek(target);
        QTRY_VERIFY_WITH_TIMEOUT(rig->reports.size() > before + 5, 5000);
        QVERIFY(last(*rig) > target);
        const qint32 first = rig->reports[before].second;
        QVERIFY2(first >= target && first <= target + 3, qPrintable(QString::number(first)));
        for (size_t i = before; i < rig->reports.size(); ++i)
            QVERIFY(rig->reports[i].second >= target);

        // The recording turns from 1 kHz to 2 kHz and never back.
        QTest::qWait(500);
        const auto pitches = blockPitches(recorder.stop());
        const auto firstHigh = std::find_if(pitches.begin(), pitches.end(),
                                            [](double p) { return std::abs(p - 2000) < 100; });
        QVERIFY(firstHigh != pitches.end());
        QVERIFY(countNear(pitches, 2000) >= 8);
        QVERIFY(std::count_if(firstHigh, pitches.end(),
                              [](double p) { return std::abs(p - 1000) < 50; }) == 0);
        rig->decoder->Stop();
    }

    void pauseHoldsAndResumeGoesOn() {
        auto rig = makeRig();
        QVERIFY(rig->decoder->OpenFile({}, m_mp3));
        rig->decoder->Play();
        QTRY_VERIFY_WITH_TIMEOUT(last(*rig) > 20, 5000);

        rig->decoder->Pause();
        const qint32 held = last(*rig);
        Recorder recorder(m_sink);
        QVERIFY(recorder.isRecording());
        QTest::qWait(800);
        // Silence while paused (the first blocks may still carry the tail of
        // what was buffered before the recorder started).
        const auto pitches = blockPitches(recorder.stop());
        QVERIFY(pitches.size() >= 6);
        QVERIFY(std::count(pitches.end() - 6, pitches.end(), 0.0) == 6);
        QCOMPARE(last(*rig), held);

        const size_t before = rig->reports.size();
        rig->decoder->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(last(*rig) > held + 10, 5000);
        const qint32 first = rig->reports[before].second;
        QVERIFY2(first >= held && first <= held + 4, qPrintable(QString::number(first)));
        rig->decoder->Stop();
    }
};

QTEST_GUILESS_MAIN(SoundDeviceTest)
#include "SoundDeviceTest.moc"
