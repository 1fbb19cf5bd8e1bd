// Playback while the sound server goes away and comes back, and while its
// only device is removed: on a PulseAudio server of the test's own, in a
// runtime folder of its own, which the test kills and starts again. No other
// server is touched.
#include "Decoder.h"
#include "ModuleSoundOutput.h"
#include "Playback.h"
#include "TestMedia.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <csignal>
#include <sys/prctl.h>

using namespace belvor;

class SoundServerTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_dir;
    QString m_mp3; // 30 s
    QProcess m_server;

    // The server in the foreground, so that it is this test's child.
    bool startServer() {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Ends with the test, even one that crashes.
        m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1",
                                      "--disallow-exit", "--log-target=stderr", "--log-level=error",
                                      "--load=module-null-sink sink_name=belvor_server_test",
                                      "--load=module-native-protocol-unix"});
        if (!m_server.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (testmedia::run("pactl", {"info"}))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    void killServer() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill(); // as a crash or a desktop restarting its sound service
        m_server.waitForFinished(5000);
    }

    struct Rig {
        Decoder decoder{std::make_unique<ModuleSoundOutput>(QStringList{BELVOR_SOUND_MODULE})};
        QSignalSpy failures{&decoder, &Decoder::failed};
        qint32 last = -1;
        Rig() {
            QObject::connect(&decoder, &Decoder::ActFrame, [this](qint32 frame) { last = frame; });
        }
    };

    // The streams on the server, a line each: index, sink, client, format.
    static QByteArray sinkInputs() {
        QByteArray list;
        testmedia::run("pactl", {"list", "short", "sink-inputs"}, &list);
        return list;
    }

    // Plays until the position has moved past `frame`.
    static bool advancesPast(Rig& rig, qint32 frame, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (rig.last <= frame && clock.elapsed() < ms)
            QTest::qWait(20);
        return rig.last > frame;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_runtime.isValid() && m_dir.isValid());
        // Before the sound system is first used: this test's server only.
        qputenv("PULSE_RUNTIME_PATH", m_runtime.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // As the program names itself.
        QCoreApplication::setApplicationName(QStringLiteral("Belvor"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Belvor"));
        qunsetenv("PULSE_SERVER");
        QVERIFY2(startServer(), "pulseaudio did not start");
        m_mp3 = m_dir.filePath("thirty.mp3");
        QVERIFY(testmedia::makeMp3(m_mp3, 30.0, {"-b", "128"}));
    }

    void cleanupTestCase() { killServer(); }

    // Killed and back within a second: playing goes on where it was, nothing
    // is told; the stream is named after the program.
    void serverBackSoonPlaysOn() {
        Rig rig;
        QVERIFY(rig.decoder.OpenFile({}, m_mp3));
        rig.decoder.Play();
        QVERIFY(advancesPast(rig, 40, 5000));

        // A mixer shows the program, its icon and the song.
        QByteArray inputs;
        QVERIFY(testmedia::run("pactl", {"list", "sink-inputs"}, &inputs));
        for (const char* property :
             {"application.name = \"Belvor\"", "application.icon_name = \"org.example.Belvor\"",
              "media.name = \"thirty.mp3\""})
            QVERIFY2(inputs.contains(property), inputs.constData());

        killServer();
        QTest::qWait(300);
        const qint32 held = rig.last;
        QVERIFY(startServer());
        QVERIFY2(advancesPast(rig, held + 20, Playback::outputRetryMs + 5000),
                 qPrintable(QString::number(rig.last)));
        QVERIFY(rig.last < held + 200); // went on where it was, not from elsewhere
        QVERIFY(rig.failures.isEmpty());
        rig.decoder.Stop();
    }

    // A seek, and a new play of the song while it plays, move the sound
    // without a stall: the position stands still for no more than 100 ms,
    // even on a device that idles while no stream is connected (a null
    // sink sleeps in two-second blocks).
    void movesDoNotStall() {
        Rig rig;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<qint64, qint32>> reports;
        connect(&rig.decoder, &Decoder::ActFrame, this,
                [&](qint32 frame) { reports.emplace_back(clock.elapsed(), frame); });
        QVERIFY(rig.decoder.OpenFile({}, m_mp3));
        rig.decoder.Play();
        QVERIFY(advancesPast(rig, 40, 5000));
        const QByteArray stream = sinkInputs();
        QVERIFY2(stream.count('\n') == 1, stream.constData());
        const auto stillFor = [&](const std::function<void()>& move, qint32 target) {
            QTest::qWait(500);
            reports.clear();
            const qint64 at = clock.elapsed();
            move();
            if (!advancesPast(rig, target + 2, 5000))
                return qint64(-1);
            const auto moving = std::find_if(reports.begin(), reports.end(),
                                             [target](const auto& r) { return r.second > target; });
            return moving->first - at;
        };
        const qint64 seek = stillFor([&] { rig.decoder.Seek(600); }, 600);
        const qint64 back = stillFor([&] { rig.decoder.Seek(100); }, 100);
        const qint64 replay = stillFor(
            [&] {
                rig.decoder.Stop(); // the play command: stop, open, play
                QVERIFY(rig.decoder.OpenFile({}, m_mp3));
                rig.decoder.Play();
            },
            0);
        qInfo("position still after a seek: %lld ms, a seek back: %lld ms, play again: %lld ms",
              seek, back, replay);
        // The same stream throughout: flushed, never made anew.
        QCOMPARE(sinkInputs(), stream);
        for (const qint64 ms : {seek, back, replay})
            QVERIFY2(ms >= 0 && ms <= 100 + Playback::reportIntervalMs,
                     qPrintable(QString::number(ms)));
        QVERIFY(rig.failures.isEmpty());
        rig.decoder.Stop();
    }

    // The only device removed under the stream: told within two seconds,
    // never a silent, frozen position, and a pause then harms nothing.
    void removedDeviceIsTold() {
        // One sink only: the server has nowhere else to move the stream.
        QVERIFY(testmedia::run("pactl", {"unload-module", "module-null-sink"}));
        QByteArray sinkModule;
        QVERIFY(testmedia::run(
            "pactl", {"load-module", "module-null-sink", "sink_name=belvor_removed"}, &sinkModule));
        QVERIFY(testmedia::run("pactl", {"set-default-sink", "belvor_removed"}));

        Rig rig;
        QVERIFY(rig.decoder.OpenFile({}, m_mp3));
        rig.decoder.Play();
        QVERIFY(advancesPast(rig, 20, 5000));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(
            testmedia::run("pactl", {"unload-module", QString::fromLatin1(sinkModule).trimmed()}));
        // Paused and resumed on the stream the server has just dropped.
        rig.decoder.Pause();
        rig.decoder.Pause();
        QTRY_COMPARE_WITH_TIMEOUT(rig.failures.count(), 1, 5000);
        QVERIFY2(clock.elapsed() <= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rig.failures.at(0).at(0).value<Failure>().path, m_mp3);
        QVERIFY(testmedia::run("pactl", {"load-module", "module-null-sink"}));
    }

    // A server that takes the connection and never answers: play is refused
    // well within libpulse's own half minute, and the window goes on.
    void silentServerIsGivenUp() {
        QLocalServer silent;
        QVERIFY(silent.listen(m_runtime.filePath("silent")));
        qputenv("PULSE_SERVER", "unix:" + silent.fullServerName().toLocal8Bit());
        Rig rig;
        QVERIFY(rig.decoder.OpenFile({}, m_mp3));
        rig.decoder.Play();
        qunsetenv("PULSE_SERVER");
        QTRY_COMPARE_WITH_TIMEOUT(rig.failures.count(), 1, 10000);
        QCOMPARE(rig.failures.at(0).at(0).value<Failure>().kind,
                 Failure::Kind::SoundOutputUnavailable);
    }

    // Gone for longer than output is tried again: told as an interruption
    // that names the song, and the program stays; the next play, once a
    // server is there again, is heard.
    void serverGoneIsTold() {
        Rig rig;
        QVERIFY(rig.decoder.OpenFile({}, m_mp3));
        rig.decoder.Play();
        QVERIFY(advancesPast(rig, 20, 5000));
        killServer();
        QTRY_COMPARE_WITH_TIMEOUT(rig.failures.count(), 1, Playback::outputRetryMs + 3000);
        const auto failure = rig.failures.at(0).at(0).value<Failure>();
        QCOMPARE(failure.kind, Failure::Kind::SoundOutputFailed);
        QCOMPARE(failure.path, m_mp3);

        QTest::qWait(2000);
        QVERIFY(startServer());
        rig.last = -1;
        rig.decoder.Play();
        QVERIFY2(advancesPast(rig, 10, 5000), qPrintable(QString::number(rig.last)));
        QCOMPARE(rig.failures.count(), 1);
        rig.decoder.Stop();
    }
};

QTEST_GUILESS_MAIN(SoundServerTest)
#include "SoundServerTest.moc"
