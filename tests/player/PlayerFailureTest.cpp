// What the main window tells when playing cannot go on: a file that is no
// MPEG audio, a sound output that will not start or breaks down at once.
// On a stand-in sound output, so the failures come when the test wants.

#include "Decoder.h"
#include "FakeSoundOutput.h"
#include "MainWindow.h"
#include "PlayerController.h"
#include "PlayerTestSupport.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"
#include "TestMedia.h"

#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace belvor;

class PlayerFailureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_song = m_dir.filePath(QStringLiteral("song.mp3"));
        QVERIFY(testmedia::makeMp3(m_song, 2.0));
    }

    void init() {
        m_dialogs = {};
        m_dialogsIn.emplace(userDialogs(), m_dialogs);
        auto output = std::make_unique<FakeSoundOutput>();
        m_output = output.get();
        m_state = {};
        m_window =
            std::make_unique<MainWindow>(std::make_unique<Decoder>(std::move(output)), m_state);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() {
        m_window.reset();
        m_dialogsIn.reset();
    }

    // No sound server, no device: said at once, not a silent, frozen position.
    void soundOutputThatWillNotStartIsTold() {
        m_output->setRefuseStart(true);
        playertest::openThroughDialog(*m_window, m_dialogs, m_song);
        QCOMPARE(m_output->startCount(), 1);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(
            m_dialogs.messages[0].text,
            QStringLiteral("无法播放“%1”：声音输出无法启动，请检查声音服务和声音设备（refused）")
                .arg(m_song));
        QCOMPARE(m_dialogs.messages[0].icon, UserDialogs::Icon::Warning);
    }

    void soundOutputBrokenAtOnceIsTold() {
        playertest::openThroughDialog(*m_window, m_dialogs, m_song);
        QVERIFY(m_output->isStarted());
        QVERIFY(m_dialogs.messages.isEmpty());
        m_output->breakDown();
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text,
                 QStringLiteral("播放“%1”时声音输出中断了（broke down）").arg(m_song));
    }

    // A song that gives out while it plays is blamed by name, once, as a
    // song (not as a conversion), and playing stops there.
    void songGivingOutIsTold() {
        const QString song = m_dir.filePath(QStringLiteral("vanishing.mp3"));
        QVERIFY(QFile::copy(m_song, song));
        playertest::openThroughDialog(*m_window, m_dialogs, song);
        QVERIFY(m_output->isStarted());
        QVERIFY(QFile::remove(song));
        m_window->runCommand(PlayerCommand::Forward); // the jump reads it again
        QCOMPARE(m_dialogs.messages.size(), 1);
        const QString text = m_dialogs.messages[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("找不到文件“%1”").arg(song)), qPrintable(text));
        QCOMPARE(text.count(song), 1);
        QVERIFY(!m_output->isStarted());
    }

    // A file that is no MPEG audio is blamed, with its path, and nothing more
    // plays; it leaves the facts, the end frame and the slider of the last
    // good file as they were.
    void failedOpenKeepsTheFacts() {
        playertest::openThroughDialog(*m_window, m_dialogs, m_song);
        const QStringList names = {"MName", "Zheng", "Caiyin", "BitS", "ShDao", "Text2"};
        const auto facts = [&] {
            QStringList texts;
            for (const QString& name : names) {
                QWidget* widget = m_window->findChild<QWidget*>(name);
                texts << (widget ? widget->property("text").toString() : QStringLiteral("?"));
            }
            return texts;
        };
        const QStringList before = facts();
        QVERIFY(!before.contains(QString()) && !before.contains(QStringLiteral("?")));
        auto* slider = m_window->findChild<QSlider*>(QStringLiteral("Sder"));
        QVERIFY(slider);
        const int maximum = slider->maximum();
        QVERIFY(maximum > 0);

        const QString text = m_dir.filePath(QStringLiteral("text.mp3"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("This is not MPEG audio.\n").repeated(50));
        file.close();
        playertest::openThroughDialog(*m_window, m_dialogs, text);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text, QStringLiteral("“%1”不是MPEG音频文件").arg(text));
        QCOMPARE(facts(), before);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(m_output->startCount(), 1); // the good file's
    }

private:
    QTemporaryDir m_dir;
    QString m_song;
    ProgramState m_state;
    testsupport::ScriptedDialogs m_dialogs;
    std::optional<testsupport::StandIn<UserDialogs>> m_dialogsIn;
    FakeSoundOutput* m_output = nullptr;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(PlayerFailureTest)
#include "PlayerFailureTest.moc"
