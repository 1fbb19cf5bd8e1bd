// Starts meeting at the conversion window's door, each a process of its
// own: starts racing each other end with one window holding every file, a
// start that meets a window just ending becomes the window itself, and a
// socket left behind by a window that died is taken over.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct Start {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString became() {
        if (!process->waitForFinished(30000))
            return QStringLiteral("<still running>");
        return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    }
};

} // namespace

class ConversionDoorTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_name = m_dir->filePath(QStringLiteral("door"));
    }

    void startsRacing() {
        constexpr int kStarts = 8;
        std::vector<Start> starts(kStarts);
        QStringList files;
        for (int i = 0; i < kStarts; ++i) {
            files << QStringLiteral("/music/歌 %1.mp3").arg(i);
            // Each serves long enough for all the others to come.
            starts[i].process->start(QStringLiteral(BELVOR_DOOR_DRIVER),
                                     {m_name, record(i), QStringLiteral("3000"), files.last()});
        }
        QStringList became;
        int window = -1;
        for (int i = 0; i < kStarts; ++i) {
            became << starts[i].became();
            if (became.last() == u"window")
                window = i;
        }
        QCOMPARE(became.count(QStringLiteral("window")), 1);
        QCOMPARE(became.count(QStringLiteral("handed")), kStarts - 1);
        QStringList held = recorded(window);
        QCOMPARE(held.first(), files[window]); // its own first
        held.sort();
        QCOMPARE(held, files);
    }

    // The window ends just as a start's files arrive: they are not taken,
    // and the start opens a window of its own.
    void startWhileTheWindowIsEnding() {
        Start ending;
        ending.process->start(QStringLiteral(BELVOR_DOOR_DRIVER),
                              {m_name, record(0), QStringLiteral("refuse"), "/a.mp3"});
        QVERIFY(ending.process->waitForReadyRead(10000));
        QCOMPARE(QString::fromUtf8(ending.process->readLine()).trimmed(), QStringLiteral("window"));

        Start late;
        late.process->start(QStringLiteral(BELVOR_DOOR_DRIVER),
                            {m_name, record(1), QStringLiteral("300"), "/b.mp3"});
        QCOMPARE(late.became(), QStringLiteral("window"));
        QCOMPARE(ending.became(), QString());
        QCOMPARE(recorded(0), QStringList{"/a.mp3"});
        QCOMPARE(recorded(1), QStringList{"/b.mp3"});
        QVERIFY(!QFileInfo::exists(m_name)); // the door went with the window
    }

    // A socket file left by a window that died: nobody answers there, so the
    // start takes the name over and the next start finds it.
    void staleSocketIsTakenOver() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_name);
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), path.size());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd); // bound, never listened on, file left behind
        QVERIFY(QFileInfo::exists(m_name));

        Start first;
        first.process->start(QStringLiteral(BELVOR_DOOR_DRIVER),
                             {m_name, record(0), QStringLiteral("2000"), "/a.mp3"});
        QVERIFY(first.process->waitForReadyRead(10000));
        QCOMPARE(QString::fromUtf8(first.process->readLine()).trimmed(), QStringLiteral("window"));
        Start second;
        second.process->start(QStringLiteral(BELVOR_DOOR_DRIVER),
                              {m_name, record(1), QStringLiteral("2000"), "/b.mp3"});
        QCOMPARE(second.became(), QStringLiteral("handed"));
        QCOMPARE(first.became(), QString());
        QCOMPARE(recorded(0), (QStringList{"/a.mp3", "/b.mp3"}));
    }

private:
    QString record(int i) const { return m_dir->filePath(QStringLiteral("record%1").arg(i)); }
    QStringList recorded(int i) const {
        QFile file(record(i));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nothing recorded>")};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_name;
};

QTEST_GUILESS_MAIN(ConversionDoorTest)
#include "ConversionDoorTest.moc"
