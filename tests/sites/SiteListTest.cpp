/*
 * Tests how SiteList reads and writes a list file whose lines alternate name and address. Each
 * test writes bytes into a fresh folder with the listfiles helpers and loads them with GetList. It
 * then edits the list through append, remove, setName and setAddress, saves with SaveList, and
 * checks both the entries and the exact bytes on disk. The cases cover line endings, GBK and UTF-8
 * text, and bytes that neither encoding decodes, which are kept as they were. They also cover
 * saves that are refused with a Failure whose kind and path are compared, while nodeAt shows the
 * file in place was left alone.
 */
#include "SiteList.h"
#include "InTheWay.h"
#include "ListFiles.h"
#include "RegularFile.h"

#include <QDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using belvor::Failure;
using belvor::Result;
using belvor::SiteList;
using namespace listfiles;

namespace {

// Runs `check` as a user who is not the owner of the test's files: as root,
// in a child process under the unprivileged uid 65534, with `folder` opened
// to it; as anyone else, as this user, to whom the mode bits apply alike.
bool asAnotherUser(const QString& folder, const std::function<bool()>& check) {
    // When not root, the mode bits already bind this process, so `check` runs here and its answer
    // is returned as it is.
    if (::geteuid() != 0)
        return check();
    // The folder is opened to everyone so that the other uid can enter it and create files in it.
    if (::chmod(QFile::encodeName(folder).constData(), 0777) != 0)
        return false;
    // Only the forked child drops its ids, so the test process keeps root for later steps such as
    // the chmod back to 0600.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The group is set before the user, because a process that has given up uid 0 may no
        // longer change its group. Exit code 2 and a failed check (1) both read as false in the
        // parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // Only a normal exit with code 0 counts. A signal, a failed wait or any other code gives
    // false.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Collects every entry's name in list order, so that a whole list is checked with one QCOMPARE.
QStringList namesOf(const SiteList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.name(i);
    return out;
}

// Collects the addresses the same way, index by index, to compare beside namesOf.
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
    // Test mode points QStandardPaths at test locations, so the program's own lookups stay away
    // from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // Each test gets a new ListFolder; emplace destroys the previous one before building the
        // next.
        m_list.emplace();
        QVERIFY(m_list->dir.isValid());
    }

    // Each row gives the file's bytes and the names and addresses expected from them. In "odd line
    // count" the three lines pair as A/a.org and B with an empty address.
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
        // LF, a lone CR and CR LF each end a line: the bytes split into A, a.org, B and b.org, and
        // the final LF adds no fifth, empty line.
        QTest::newRow("LF and lone CR") << QByteArray("A\na.org\rB\r\nb.org\n")
                                        << QStringList{"A", "B"} << QStringList{"a.org", "b.org"};
        // The six lines "", a.org, B, "", "" and "" pair into three entries. An empty line is kept
        // as an empty value, not skipped.
        QTest::newRow("blank lines are values")
            << crlfLines({"", "a.org", "B", "", "", ""}) << QStringList{"", "B", ""}
            << QStringList{"a.org", "", ""};
        // The same Chinese text is expected from GBK bytes and, in the next row, from UTF-8 bytes,
        // so both encodings must be recognised on read.
        QTest::newRow("GBK") << crlfLines({gbk(chinese), "http://cn.example/"})
                             << QStringList{chinese} << QStringList{"http://cn.example/"};
        QTest::newRow("UTF-8") << crlfLines({chinese.toUtf8(), "x.org"}) << QStringList{chinese}
                               << QStringList{"x.org"};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
        // 1 << 20 is 1,048,576 bytes of 'n' on one line, which must come back whole as a name.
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
        // Comparing the bytes afterwards shows that GetList left the file unchanged, whatever its
        // encoding or line endings.
        QCOMPARE(readFile(m_list->path), bytes); // reading never writes
    }

    // Beyond 32768 lines nothing is cut off, so a save keeps every entry.
    void readsALongListWhole() {
        // 20000 entries make 40000 lines, above 32768, so any cut at that size would lose entries.
        // The save must then write back exactly the bytes read.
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

    void missingFileLeavesTheListEmpty() {
        // The list path names no file yet, because init only made the folder.
        SiteList list(m_list->path);
        list.append(QStringLiteral("stale"), QStringLiteral("stale.org"));
        // The entry appended before GetList is gone afterwards, so loading replaces what memory
        // held. A missing file is not reported as unreadable.
        list.GetList();
        QCOMPARE(list.count(), 0);
        QVERIFY(!list.unreadable());
        list.append(QStringLiteral("A"), QStringLiteral("a.org"));
        QVERIFY(list.SaveList()); // the first add makes the file
        QCOMPARE(readFile(m_list->path), crlfLines({"A", "a.org"}));
    }

    // A file that is there but cannot be read loads as an empty list that
    // says why, and is never saved over: what it holds may be a thousand
    // sites, and the empty list in memory must not take their place.
    void unreadableListIsNeverSavedOver_data() {
        // `inPlace` is a word saying what sits at the list's path; `kind` is the Failure::Kind
        // that loading must report for it.
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<Failure::Kind>("kind");
        QTest::newRow("an oversized file") << "oversized" << Failure::Kind::SourceTooLarge;
        QTest::newRow("a file this user may not read") << "mode 000" << Failure::Kind::NoPermission;
        QTest::newRow("a folder in its place") << "folder" << Failure::Kind::NotRegularFile;
        QTest::newRow("a pipe in its place") << "fifo" << Failure::Kind::NotRegularFile;
        QTest::newRow("a link to the zero device") << "zero" << Failure::Kind::NotRegularFile;
    }
    void unreadableListIsNeverSavedOver() {
        QFETCH(QString, inPlace);
        QFETCH(Failure::Kind, kind);
        const QByteArray name = QFile::encodeName(m_list->path);
        QByteArray bytes;
        // Entries are appended until the bytes reach 5,900,000 for "oversized" or 100 for "mode
        // 000". The other rows write no file.
        if (inPlace == u"oversized" || inPlace == u"mode 000") {
            // 5.9 MB of sites, or a small list this user may not read.
            for (int i = 0; bytes.size() < (inPlace == u"oversized" ? 5'900'000 : 100); ++i)
                bytes += crlfLines(
                    {"site " + QByteArray::number(i), "www.site" + QByteArray::number(i) + ".org"});
            QVERIFY(writeFile(m_list->path, bytes));
        }
        // "mode 000" removes every permission from the written file. The folder, fifo and zero
        // rows have no bytes, so putInTheWay puts that node at the path instead.
        if (inPlace == u"mode 000")
            QCOMPARE(::chmod(name.constData(), 0), 0);
        else if (bytes.isEmpty())
            QVERIFY(testsupport::putInTheWay(m_list->path, inPlace));
        // lstat snapshot of inode, mode and size taken before loading. An equal snapshot
        // afterwards shows the node was neither replaced nor rewritten.
        const auto before = testsupport::nodeAt(m_list->path);
        QVERIFY(before);

        // Root reads any file: the one it may not read is tried as another
        // user, in a folder that user may write.
        const auto loadAndEdit = [this, kind] {
            SiteList list(m_list->path);
            list.append(QStringLiteral("stale"), QStringLiteral("stale.org"));
            list.GetList();
            if (list.count() != 0 || !list.unreadable() || list.unreadable()->kind != kind ||
                list.unreadable()->path != m_list->path)
                return false;
            list.append(QStringLiteral("A"), QStringLiteral("a.org"));
            const Result saved = list.SaveList();
            return !saved && saved.failure() == *list.unreadable();
        };
        // Only the unreadable-file row needs another user, since root reads a file whatever its
        // mode.
        if (inPlace == u"mode 000")
            QVERIFY(asAnotherUser(m_list->dir.path(), loadAndEdit));
        else
            QVERIFY(loadAndEdit());

        // The node at the path has the same inode, type, mode and size as before, so neither the
        // load nor the refused save touched it.
        QVERIFY(testsupport::nodeAt(m_list->path) == before);
        if (!bytes.isEmpty()) {
            // The mode is set back to 0600 so the bytes can be read here and compared whole
            // against what was written.
            QCOMPARE(::chmod(name.constData(), 0600), 0);
            QVERIFY(readFile(m_list->path) == bytes);
        }
    }

    // A list its owner made read-only is not replaced, also for root, who
    // could: the save fails, saying so, and bytes and mode stay.
    void readOnlyListIsKept() {
        const QByteArray before = crlfLines({"A", "a.org"});
        QVERIFY(writeFile(m_list->path, before));
        const QByteArray name = QFile::encodeName(m_list->path);
        // 0444 leaves the file readable, so GetList succeeds and unreadable() stays empty. Only
        // the save meets the read-only mode.
        QCOMPARE(::chmod(name.constData(), 0444), 0);
        SiteList list(m_list->path);
        list.GetList();
        QVERIFY(!list.unreadable());
        list.append(QStringLiteral("B"), QStringLiteral("b.org"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        // The expected Failure carries an empty systemReason as its third field.
        QCOMPARE(saved.failure(), (Failure{Failure::Kind::TargetReadOnly, m_list->path, {}}));
        QCOMPARE(readFile(m_list->path), before);
        // Masking with 07777 drops the file-type bits, so only the permission bits are compared,
        // and 0444 shows the save left the mode alone.
        struct stat after {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode & 07777, mode_t(0444));
    }

    // What is saved reads back unchanged, in the file's own encoding.
    void savesAndReadsBack_data() {
        // Each row gives the starting bytes (empty means no file), one entry to append, and the
        // exact bytes the save must write.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("after");

        const QString chinese = QStringLiteral("我的Mp3站点");
        // With no file yet, a Chinese name that GBK can hold is written in GBK.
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
        // B's missing address is written as an empty line, so C stays on a name line: A, a.org, B,
        // "", C, c.org.
        QTest::newRow("odd file gains its empty address")
            << crlfLines({"A", "a.org", "B"}) << QStringLiteral("C") << QStringLiteral("c.org")
            << crlfLines({"A", "a.org", "B", "", "C", "c.org"});
        // A file read with LF endings is written back with CR LF on every line.
        QTest::newRow("LF file written with CR LF")
            << QByteArray("A\na.org\n") << QStringLiteral("C") << QStringLiteral("c.org")
            << crlfLines({"A", "a.org", "C", "c.org"});
    }
    // `count` is taken before the append, so it is the index of the new entry. A second SiteList
    // reads the saved file to show the written bytes decode to the same entries.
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
        // Only entry 1's name gets new text, and it is written as GBK. Entry 0's name and address
        // keep the bytes that were read.
        list.setName(1, QStringLiteral("乙"));
        // The address is set to its own decoded text; because the text is unchanged, the
        // undecodable bytes stay.
        list.setAddress(0, list.address(0)); // unchanged text: bytes kept
        QVERIFY(list.SaveList());
        QCOMPARE(readFile(m_list->path),
                 crlfLines({damaged, damagedAddress, gbk(QStringLiteral("乙")), "b.org"}));
    }

    // Text GBK cannot hold moves the file to UTF-8 only when every untouched
    // entry moves there unchanged; bytes that are not GBK refuse the save.
    void keepsUntouchedBytesWhenTextNeedsUtf8() {
        // Entry 0's address holds bytes that are not GBK. The emoji name for entry 1 would move
        // the file to UTF-8, which would change those bytes, so the save is refused with
        // TextNotStorable and the file keeps every byte.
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
        // The link's target lives in a separate temporary folder, so writing through the link
        // would change a file outside the list's folder.
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString target = outside.filePath(QStringLiteral("passwd"));
        QVERIFY(writeFile(target, "root:x:0:0::/root:/bin/sh\n"));
        QVERIFY(QFile::link(target, m_list->path));
        // No GetList is called: an unloaded list with one append goes straight to SaveList, which
        // must still refuse the link.
        SiteList list(m_list->path);
        list.append(QStringLiteral("A"), QStringLiteral("a.org"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        QCOMPARE(saved.failure(), (Failure{Failure::Kind::TargetIsLink, m_list->path, {}}));
        QCOMPARE(readFile(target), QByteArray("root:x:0:0::/root:/bin/sh\n"));
        // The path is still a link to the same target, not replaced by a regular file.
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
            << QStringLiteral("NetMp3.list") << Failure::Kind::NotRegularFile;
        QTest::newRow("no such folder")
            << QStringLiteral("gone/NetMp3.list") << Failure::Kind::TargetFolderMissing;
    }
    void aFailedSaveSaysWhyAndKeepsTheOldFile() {
        QFETCH(QString, where);
        QFETCH(Failure::Kind, kind);
        // In the first row the path names the folder made below. In the second it lies under a
        // folder "gone" that does not exist.
        const QString path = m_list->dir.filePath(where);
        // The folder holds a file "keep", whose bytes must survive the refused save in both rows.
        QVERIFY(QDir().mkdir(m_list->dir.filePath(QStringLiteral("NetMp3.list"))));
        QVERIFY(writeFile(m_list->dir.filePath(QStringLiteral("NetMp3.list/keep")), "kept"));
        SiteList list(path);
        list.append(QStringLiteral("A"), QStringLiteral("a.org"));
        const Result saved = list.SaveList();
        QVERIFY(!saved);
        QCOMPARE(saved.failure().kind, kind);
        QCOMPARE(saved.failure().path, path);
        if (kind != Failure::Kind::NotRegularFile) // the system says why
            QVERIFY(!saved.failure().systemReason.isEmpty());
        QCOMPARE(readFile(m_list->dir.filePath(QStringLiteral("NetMp3.list/keep"))),
                 QByteArray("kept"));
    }

private:
    // optional so that init can build a fresh ListFolder before each test with emplace.
    std::optional<listfiles::ListFolder> m_list;
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SiteListTest)
#include "SiteListTest.moc"
