#include "SiteList.h"
#include "ListFiles.h"
#include "RegularFile.h"

#include <QDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using belvor::Failure;
using belvor::Result;
using belvor::SiteList;
using namespace listfiles;

namespace {

QStringList namesOf(const SiteList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.name(i);
    return out;
}

QStringList addressesOf(const SiteList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.address(i);
    return out;
}

} // namespace

class SiteListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_list.emplace();
        QVERIFY(m_list->dir.isValid());
    }

    void readsTheFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("addresses");

        const QString chinese = QStringLiteral("中文音乐站");
        QTest::newRow("pairs, CR LF")
            << crlfLines({"A", "http://a.org/", "B", "www.b.org"}) << QStringList{"A", "B"}
            << QStringList{"http://a.org/", "www.b.org"};
        QTest::newRow("odd line count")
            << crlfLines({"A", "a.org", "B"}) << QStringList{"A", "B"} << QStringList{"a.org", ""};
        QTest::newRow("no line end at the end")
            << QByteArray("A\r\na.org\r\nB\r\nb.org") << QStringList{"A", "B"}
            << QStringList{"a.org", "b.org"};
        QTest::newRow("LF and lone CR") << QByteArray("A\na.org\rB\r\nb.org\n")
                                        << QStringList{"A", "B"} << QStringList{"a.org", "b.org"};
        QTest::newRow("blank lines are values")
            << crlfLines({"", "a.org", "B", "", "", ""}) << QStringList{"", "B", ""}
            << QStringList{"a.org", "", ""};
        QTest::newRow("GBK") << crlfLines({gbk(chinese), "http://cn.example/"})
                             << QStringList{chinese} << QStringList{"http://cn.example/"};
        QTest::newRow("UTF-8") << crlfLines({chinese.toUtf8(), "x.org"}) << QStringList{chinese}
                               << QStringList{"x.org"};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
        const QByteArray longLine(1 << 20, 'n');
        QTest::newRow("a line of a megabyte")
            << crlfLines({longLine, "a.org"}) << QStringList{QString::fromLatin1(longLine)}
            << QStringList{"a.org"};
    }
    void readsTheFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(QStringList, addresses);
        QVERIFY(writeFile(m_list->path, bytes));
        SiteList list(m_list->path);
        list.GetList();
        QCOMPARE(namesOf(list), names);
        QCOMPARE(addressesOf(list), addresses);
        QCOMPARE(readFile(m_list->path), bytes); // reading never writes
    }

    // Beyond 32768 lines nothing is cut off, so a save keeps every entry.
    void readsALongListWhole() {
        QList<QByteArray> lines;
        for (int i = 0; i < 20000; ++i)
            lines << "site " + QByteArray::number(i) << "www.site" + QByteArray::number(i) + ".org";
        const QByteArray bytes = crlfLines(lines);
        QVERIFY(writeFile(m_list->path, bytes));
        SiteList list(m_list->path);
        list.GetList();
        QCOMPARE(list.count(), 20000);
        QCOMPARE(list.name(19999), QStringLiteral("site 19999"));
        QVERIFY(list.SaveList());
        QCOMPARE(readFile(m_list->path), bytes);
    }

    void nothingToReadLeavesTheListEmpty_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("missing file") << "";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a pipe in its place") << "pipe";
        QTest::newRow("a link to the zero device") << "zero";
        QTest::newRow("an oversized file") << "oversized";
    }
    void nothingToReadLeavesTheListEmpty() {
        QFETCH(QString, inPlace);
        if (inPlace == u"folder")
            QVERIFY(QDir().mkdir(m_list->path));
        if (inPlace == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(m_list->path).constData(), 0600), 0);
        if (inPlace == u"zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_list->path));
        if (inPlace == u"oversized")
            QVERIFY(writeFile(m_list->path, crlfLines({"A", "a.org"}) +
                                                QByteArray(belvor::RegularFileMaxBytes, 'x')));
        SiteList list(m_list->path);
        list.append(QStringLiteral("stale"), QStringLiteral("stale.org"));
        list.GetList();
        QCOMPARE(list.count(), 0);
        QCOMPARE(QFileInfo::exists(m_list->path), !inPlace.isEmpty());
        QCOMPARE(QFileInfo(m_list->path).isDir(), inPlace == u"folder");
    }

    // What is saved reads back unchanged, in the file's own encoding.
    void savesAndReadsBack_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("after");

        const QString chinese = QStringLiteral("我的Mp3站点");
        QTest::newRow("new file, Chinese name in GBK")
            << QByteArray() << chinese << QStringLiteral("http://mp3.example/")
            << crlfLines({gbk(chinese), "http://mp3.example/"});
        QTest::newRow("GBK file stays GBK")
            << crlfLines({gbk(QStringLiteral("旧站")), "old.org"}) << chinese
            << QStringLiteral("new.org")
            << crlfLines({gbk(QStringLiteral("旧站")), "old.org", gbk(chinese), "new.org"});
        QTest::newRow("UTF-8 file stays UTF-8")
            << crlfLines({QStringLiteral("旧站").toUtf8(), "old.org"}) << chinese
            << QStringLiteral("new.org")
            << crlfLines({QStringLiteral("旧站").toUtf8(), "old.org", chinese.toUtf8(), "new.org"});
        // GBK has no emoji: rather than question marks, the file turns UTF-8.
        const QString emoji = QStringLiteral("音乐 \U0001F3B5");
        QTest::newRow("text GBK cannot hold")
            << crlfLines({gbk(QStringLiteral("旧站")), "old.org"}) << emoji
            << QStringLiteral("new.org")
            << crlfLines({QStringLiteral("旧站").toUtf8(), "old.org", emoji.toUtf8(), "new.org"});
        // GBK bytes of 碌 are the UTF-8 of µ: written as GBK they would read
        // back as another text.
        QTest::newRow("GBK that reads as UTF-8")
            << crlfLines({"A", "a.org"}) << QStringLiteral("碌") << QStringLiteral("b.org")
            << crlfLines({"A", "a.org", QStringLiteral("碌").toUtf8(), "b.org"});
        QTest::newRow("odd file gains its empty address")
            << crlfLines({"A", "a.org", "B"}) << QStringLiteral("C") << QStringLiteral("c.org")
            << crlfLines({"A", "a.org", "B", "", "C", "c.org"});
        QTest::newRow("LF file written with CR LF")
            << QByteArray("A\na.org\n") << QStringLiteral("C") << QStringLiteral("c.org")
            << crlfLines({"A", "a.org", "C", "c.org"});
    }
    void savesAndReadsBack() {
        QFETCH(QByteArray, before);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QByteArray, after);
        if (!before.isEmpty())
            QVERIFY(writeFile(m_list->path, before));
        SiteList list(m_list->path);
        list.GetList();
        const int count = list.count();
        list.append(name, address);
        QVERIFY(list.SaveList());
        QCOMPARE(readFile(m_list->path), after);

        SiteList again(m_list->path);
        again.GetList();
        QCOMPARE(namesOf(again), namesOf(list));
        QCOMPARE(addressesOf(again), addressesOf(list));
        QCOMPARE(again.name(count), name);
    }

    // Bytes that are neither GBK nor UTF-8 are written back as they were
    // while their entry is unchanged; a changed entry is written anew.
    void keepsBytesItCannotDecode() {
        const QByteArray damaged("\xFF\x80name\xFE");
        const QByteArray damagedAddress("http://x.org/\x81");
        QVERIFY(writeFile(m_list->path, crlfLines({damaged, damagedAddress, "B", "b.org"})));
        SiteList list(m_list->path);
        list.GetList();
        QCOMPARE(list.count(), 2);
        list.setName(1, QStringLiteral("乙"));
        list.setAddress(0, list.address(0)); // unchanged text: bytes kept
        QVERIFY(list.SaveList());
        QCOMPARE(readFile(m_list->path),
                 crlfLines({damaged, damagedAddress, gbk(QStringLiteral("乙")), "b.org"}));
    }

    // Text GBK cannot hold moves the file to UTF-8 only when every untouched
    // entry moves there unchanged; bytes that are not GBK refuse the save.
    void keepsUntouchedBytesWhenTextNeedsUtf8() {
        const QByteArray before =
            crlfLines({"Site", "http://a.org/\xFF\xFE\x80", gbk(QStringLiteral("站")), "b.org"});
        QVERIFY(writeFile(m_list->path, before));
        SiteList list(m_list->path);
        list.GetList();
        list.setName(1, QStringLiteral("音乐 \U0001F3B5"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        QCOMPARE(saved.failure(), (Failure{Failure::Kind::TextNotStorable, m_list->path, {}}));
        QCOMPARE(readFile(m_list->path), before);
    }

    // A link in the list's place is never written through.
    void refusesToWriteThroughALink() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString target = outside.filePath(QStringLiteral("passwd"));
        QVERIFY(writeFile(target, "root:x:0:0::/root:/bin/sh\n"));
        QVERIFY(QFile::link(target, m_list->path));
        SiteList list(m_list->path);
        list.append(QStringLiteral("A"), QStringLiteral("a.org"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        QCOMPARE(saved.failure(), (Failure{Failure::Kind::TargetIsLink, m_list->path, {}}));
        QCOMPARE(readFile(target), QByteArray("root:x:0:0::/root:/bin/sh\n"));
        QCOMPARE(QFileInfo(m_list->path).symLinkTarget(), target);
    }

    void removesAndChangesEntries() {
        QVERIFY(writeFile(m_list->path, crlfLines({"A", "a.org", "B", "b.org", "C", "c.org"})));
        SiteList list(m_list->path);
        list.GetList();
        list.remove(1);
        list.setAddress(1, QStringLiteral("www.c.org"));
        QVERIFY(list.SaveList());
        QCOMPARE(readFile(m_list->path), crlfLines({"A", "a.org", "C", "www.c.org"}));
    }

    void aFailedSaveSaysWhyAndKeepsTheOldFile_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::newRow("a folder in its place")
            << QStringLiteral("NetMp3.list") << Failure::Kind::WriteFailed;
        QTest::newRow("no such folder")
            << QStringLiteral("gone/NetMp3.list") << Failure::Kind::TargetFolderMissing;
    }
    void aFailedSaveSaysWhyAndKeepsTheOldFile() {
        QFETCH(QString, where);
        QFETCH(Failure::Kind, kind);
        const QString path = m_list->dir.filePath(where);
        QVERIFY(QDir().mkdir(m_list->dir.filePath(QStringLiteral("NetMp3.list"))));
        QVERIFY(writeFile(m_list->dir.filePath(QStringLiteral("NetMp3.list/keep")), "kept"));
        SiteList list(path);
        list.append(QStringLiteral("A"), QStringLiteral("a.org"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        QCOMPARE(saved.failure().kind, kind);
        QCOMPARE(saved.failure().path, path);
        QVERIFY(!saved.failure().systemReason.isEmpty());
        QCOMPARE(readFile(m_list->dir.filePath(QStringLiteral("NetMp3.list/keep"))),
                 QByteArray("kept"));
    }

private:
    std::optional<listfiles::ListFolder> m_list;
};

QTEST_GUILESS_MAIN(SiteListTest)
#include "SiteListTest.moc"
