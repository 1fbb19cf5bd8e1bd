/*
 * Tests profile::readString and profile::writeString against real files, covering how lines are
 * parsed, how GBK or UTF-8 is chosen, how values are cut to a buffer size, which writes are
 * refused, and what happens when the file's place holds something that is not a regular file.
 * Every slot works on the same path, Bvr.ini inside the one temporary folder the object owns, and
 * init clears that path before each slot. writeFixture seeds it with exact bytes and contents
 * reads them back, so results can be compared byte for byte. readWithin runs reads that could
 * block on a FIFO or never end on a device.
 */
#include "ProfileFile.h"
#include "AnsiText.h"
#include "InTheWay.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace belvor;
using testsupport::nodeAt;

namespace {

// Reads on a thread of its own, so that a read that blocks (a FIFO) or never
// ends (a device) fails the test instead of hanging it. None when it took
// longer than a few seconds; a blocked FIFO is then let go.
std::optional<QString> readWithin(const QString& path, const QString& defaultValue) {
    // The promise is shared with the thread, so it stays alive until set_value even after this
    // function has given up and returned.
    auto done = std::make_shared<std::promise<QString>>();
    std::future<QString> result = done->get_future();
    // The thread copies path and defaultValue and is detached, so a read that never returns cannot
    // stop this function from returning or keep the test from ending.
    std::thread([path, defaultValue, done] {
        done->set_value(profile::readString(path, "Setting", "Jump", defaultValue));
    }).detach();
    // A ready future means readString returned within five seconds; otherwise the read counts as
    // blocked.
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    // A reader blocked opening a FIFO waits for a writer. Opening the FIFO for writing without
    // blocking and closing it at once lets that open finish and the read see end of file. When
    // nothing can be opened, this does nothing.
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    return std::nullopt;
}

// Bytes in GBK, the encoding encodeAnsiText produces when utf8 is false, used for fixtures that
// must not be valid UTF-8.
QByteArray gbk(const QString& text) {
    return encodeAnsiText(text, false);
}

} // namespace

// Each private slot is one test function. A slot ending in _data fills the table that the slot of
// the same name then runs once per row.
class ProfileFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls init before every test function, so each slot starts with nothing at m_path.
    void init();
    void read_data();
    void read();
    void readMissingFile();
    void readCutToBufferSize_data();
    void readCutToBufferSize();
    void write_data();
    void write();
    void writeThenRead_data();
    void writeThenRead();
    void writeFailures_data();
    void writeFailures();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void readOnlyFileIsKept_data();
    void readOnlyFileIsKept();
    void noWriteThroughLinks_data();
    void noWriteThroughLinks();

private:
    // Returns m_path on success and an empty string on failure, because QVERIFY can only be used
    // in a function returning void; callers check the result with QVERIFY.
    QString writeFixture(const QByteArray& bytes);
    QByteArray contents();

    // One folder for the object's whole life, shared by all slots, which is why init must remove
    // what an earlier slot left behind.
    QTemporaryDir m_dir;
    QString m_path;
};

// Fails the slot at once if the temporary folder could not be made, since every path below lies
// inside it.
void ProfileFileTest::init() {
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Bvr.ini"));
    // QFile::remove cannot delete a folder, so a real folder is removed recursively first. A link
    // to a folder is not entered: only QFile::remove below deletes the link itself.
    if (const QFileInfo left(m_path); left.isDir() && !left.isSymLink())
        QDir(m_path).removeRecursively(); // a folder left in its place
    // This removes a file, FIFO or link left at the path. When nothing is there, as before the
    // first slot, it just returns false.
    QFile::remove(m_path);
}

QString ProfileFileTest::writeFixture(const QByteArray& bytes) {
    QFile file(m_path);
    // A short write counts as failure, so a fixture is never left holding only part of its bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return m_path;
}

QByteArray ProfileFileTest::contents() {
    QFile file(m_path);
    // The placeholder text cannot equal any fixture, so a file that is missing or unreadable fails
    // the comparison instead of passing as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void ProfileFileTest::read_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Shared by several rows: one section with three keys and CR LF line ends; the key read last
    // is on the last line.
    const QByteArray settings = "[Setting]\r\nJump=12\r\nStart=1\r\nCtoMenu=/music\r\n";
    QTest::newRow("plain") << settings << "Setting"
                           << "Jump"
                           << "12";
    QTest::newRow("last key") << settings << "Setting"
                              << "CtoMenu"
                              << "/music";
    QTest::newRow("names in any case") << settings << "SETTING"
                                       << "ctomenu"
                                       << "/music";
    // Blanks and tabs around the header name, key and value are dropped, while the blank inside
    // the value stays: "  12 34 \t" reads as "12 34".
    QTest::newRow("blanks around names and values")
        << QByteArray("  [ Setting ]  \r\n \t Jump \t=  12 34 \t\r\n") << "Setting"
        << "Jump"
        << "12 34";
    // A matching pair of quotes around the value is removed, and blanks inside the quotes are
    // kept.
    QTest::newRow("double quotes") << QByteArray("[Setting]\r\nCtoMenu=\" /a b \"\r\n") << "Setting"
                                   << "CtoMenu"
                                   << " /a b ";
    QTest::newRow("single quotes") << QByteArray("[Setting]\r\nCtoMenu='x'\r\n") << "Setting"
                                   << "CtoMenu"
                                   << "x";
    // Quotes are removed only when the first and last characters are the same quote; a mismatched
    // pair or a lone quote stays part of the value.
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[Setting]\r\nCtoMenu=\"x'\r\n") << "Setting"
        << "CtoMenu"
        << "\"x'";
    QTest::newRow("lone quote kept") << QByteArray("[Setting]\r\nCtoMenu=\"\r\n") << "Setting"
                                     << "CtoMenu"
                                     << "\"";
    QTest::newRow("equals sign in value") << QByteArray("[Setting]\r\nCtoMenu=a=b\r\n") << "Setting"
                                          << "CtoMenu"
                                          << "a=b";
    // A key that is present with nothing after '=' gives an empty string, not the default.
    QTest::newRow("empty value is not the default")
        << QByteArray("[Setting]\r\nCtoMenu=\r\n") << "Setting"
        << "CtoMenu"
        << "";
    QTest::newRow("missing key gives default") << settings << "Setting"
                                               << "AddCommand"
                                               << "default";
    QTest::newRow("missing section") << settings << "Other"
                                     << "Jump"
                                     << "default";
    // A line without '=' is not a key, even when its text matches the key name.
    QTest::newRow("key without equals sign") << QByteArray("[Setting]\r\nJump\r\n") << "Setting"
                                             << "Jump"
                                             << "default";
    // Lines before the first header belong to no section.
    QTest::newRow("key before any section") << QByteArray("Jump=5\r\n[Setting]\r\n") << "Setting"
                                            << "Jump"
                                            << "default";
    QTest::newRow("key of another section")
        << QByteArray("[Setting]\r\nStart=1\r\n[Other]\r\nJump=5\r\n") << "Setting"
        << "Jump"
        << "default";
    // Only the first section whose name matches, ignoring letter case, is searched: the empty
    // [Setting] hides the Jump in [setting].
    QTest::newRow("first section of a name")
        << QByteArray("[Setting]\r\n[setting]\r\nJump=5\r\n") << "Setting"
        << "Jump"
        << "default";
    // When a key name appears twice in a section, ignoring case, the first value wins.
    QTest::newRow("first key of a name")
        << QByteArray("[Setting]\r\nJump=1\r\nJUMP=2\r\n") << "Setting"
        << "Jump"
        << "1";
    QTest::newRow("comment is no key") << QByteArray("[Setting]\r\n;Jump=5\r\n") << "Setting"
                                       << "Jump"
                                       << "default";
    // LF line ends work as well, and a last line without any line end is still read.
    QTest::newRow("LF line ends") << QByteArray("[Setting]\nJump=7\nStart=1") << "Setting"
                                  << "Start"
                                  << "1";
    // The file is not valid UTF-8, so its bytes are decoded as GBK.
    QTest::newRow("gbk value") << gbk(QStringLiteral("[Setting]\r\nCtoMenu=/音乐/转换\r\n"))
                               << "Setting"
                               << "CtoMenu"
                               << "/音乐/转换";
    // 0x5D (']') is a trail byte in GBK; the header must still be read as text.
    QTest::newRow("gbk trail byte ]") << gbk(QStringLiteral("[设置]\r\nJump=3\r\n")) << "设置"
                                      << "Jump"
                                      << "3";
    // The key name itself can be Chinese; it matches only after the file has been decoded.
    QTest::newRow("gbk chinese key") << gbk(QStringLiteral("[Setting]\r\n路径=甲\r\n")) << "Setting"
                                     << "路径"
                                     << "甲";
    QTest::newRow("utf8 value") << QStringLiteral("[Setting]\r\nCtoMenu=/音乐\r\n").toUtf8()
                                << "Setting"
                                << "CtoMenu"
                                << "/音乐";
    // A leading UTF-8 byte order mark is skipped, so it does not become part of the first header.
    QTest::newRow("utf8 with byte order mark")
        << QByteArray("\xef\xbb\xbf[Setting]\r\nCtoMenu=/\xe9\x9f\xb3\r\n") << "Setting"
        << "CtoMenu"
        << "/音";
}

void ProfileFileTest::read() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QVERIFY(!writeFixture(file).isEmpty());
    // Every row passes "default", so rows where the key is missing expect that word back.
    QCOMPARE(profile::readString(m_path, section, key, QStringLiteral("default")), expected);
}

void ProfileFileTest::readMissingFile() {
    QVERIFY(!QFile::exists(m_path));
    // A missing file gives the default, and reading never creates the file; the last check
    // confirms that.
    QCOMPARE(profile::readString(m_path, "Setting", "Jump", "7"), QStringLiteral("7"));
    // As on Windows, trailing blanks of the default are dropped.
    QCOMPARE(profile::readString(m_path, "Setting", "Jump", " "), QString());
    // Only trailing blanks of the default are dropped, never leading ones: " a " becomes " a".
    QCOMPARE(profile::readString(m_path, "Setting", "Jump", " a "), QStringLiteral(" a"));
    QVERIFY(!QFile::exists(m_path));
}

// The size limit counts bytes in the file's encoding and never splits a character. With 255: ASCII
// keeps 255 bytes, GBK 127 characters (254 bytes, as 128 would need 256), and UTF-8 85 characters
// (exactly 255 bytes).
void ProfileFileTest::readCutToBufferSize_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    const QString ascii = QString(300, u'x');
    const QString chinese = QString(200, QChar(0x97F3)); // 音
    QTest::newRow("ascii") << QByteArray("[S]\r\nK=" + ascii.toLatin1() + "\r\n")
                           << ascii.left(255);
    // Two bytes a character in GBK: 127 whole characters, not 127.5.
    QTest::newRow("gbk") << gbk("[S]\r\nK=" + chinese + "\r\n") << chinese.left(127);
    // Three bytes a character in UTF-8.
    QTest::newRow("utf8") << QString("[S]\r\nK=" + chinese + "\r\n").toUtf8() << chinese.left(85);
    QTest::newRow("short value unchanged")
        << gbk(QStringLiteral("[S]\r\nK=音乐\r\n")) << QStringLiteral("音乐");
    // An empty file gives the 300-character default, cut to 255 characters as well.
    QTest::newRow("default is cut too") << QByteArray("") << QString(255, u'd');
}

void ProfileFileTest::readCutToBufferSize() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QVERIFY(!writeFixture(file).isEmpty());
    // The fifth argument is the size limit; every row reads key K of section S.
    QCOMPARE(profile::readString(m_path, "S", "K", QString(300, u'd'), 255), expected);
}

// An empty "after" marks a write that must be refused and leave the file as it was.
void ProfileFileTest::write_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << "Setting"
                              << "Jump"
                              << "12" << QByteArray("[Setting]\r\nJump=12\r\n");
    // Odd spacing, LF-only lines, comments and other sections stay as they were.
    const QByteArray mixed = "; kept\n[Other]\nJump = 1\n\n[ setting ]  \r\n  JUMP = 5  \r\n"
                             "Start=0\r\n\r\n[Tail]\nx=y";
    // Only the matching key's line is rewritten, as key=value with CR LF, using the key as given
    // ("Jump", not "JUMP"). The header's odd spacing and all other lines stay byte for byte.
    QTest::newRow("replace key in place")
        << mixed << "Setting"
        << "Jump"
        << "12"
        << QByteArray("; kept\n[Other]\nJump = 1\n\n[ setting ]  \r\nJump=12\r\n"
                      "Start=0\r\n\r\n[Tail]\nx=y");
    // A new key goes right after the section's last key line (Start=0), so the blank line still
    // separates it from [Tail].
    QTest::newRow("add key after the section's last line")
        << mixed << "Setting"
        << "CtoMenu"
        << "/music"
        << QByteArray("; kept\n[Other]\nJump = 1\n\n[ setting ]  \r\n  JUMP = 5  \r\n"
                      "Start=0\r\nCtoMenu=/music\r\n\r\n[Tail]\nx=y");
    // The file does not end with a line end, so CR LF is added before the new section header.
    QTest::newRow("add section at the end of a file without final line end")
        << mixed << "New"
        << "k"
        << "v" << QByteArray(mixed + "\r\n[New]\r\nk=v\r\n");
    // The same applies when the section being extended is the last one: its last line gets CR LF
    // before the new key.
    QTest::newRow("add key to last section without final line end")
        << QByteArray("[Setting]\r\nJump=1") << "Setting"
        << "Start"
        << "1" << QByteArray("[Setting]\r\nJump=1\r\nStart=1\r\n");
    // In a section with no keys, the new key goes right after its header, before the next header.
    QTest::newRow("add key to empty section")
        << QByteArray("[Setting]\r\n[B]\r\n") << "Setting"
        << "Jump"
        << "3" << QByteArray("[Setting]\r\nJump=3\r\n[B]\r\n");
    // Writing an empty value keeps the key with nothing after '='.
    QTest::newRow("empty value") << QByteArray("[Setting]\r\nCtoMenu=/x\r\n") << "Setting"
                                 << "CtoMenu"
                                 << "" << QByteArray("[Setting]\r\nCtoMenu=\r\n");
    // The comment line keeps its GBK bytes, and the new value is written in GBK too.
    QTest::newRow("gbk file gets gbk value")
        << gbk(QStringLiteral("[Setting]\r\n;说明\r\nCtoMenu=/旧\r\n")) << "Setting"
        << "CtoMenu" << QStringLiteral("/音乐")
        << gbk(QStringLiteral("[Setting]\r\n;说明\r\nCtoMenu=/音乐\r\n"));
    // A new file counts as GBK, so Chinese text is written as two bytes a character.
    QTest::newRow("new file with chinese is gbk")
        << QByteArray() << "Setting"
        << "CtoMenu" << QStringLiteral("/音乐")
        << gbk(QStringLiteral("[Setting]\r\nCtoMenu=/音乐\r\n"));
    // The file is valid UTF-8, so it stays UTF-8 and its existing Chinese comment is not
    // re-encoded.
    QTest::newRow("utf8 file stays utf8")
        << QStringLiteral("[Setting]\r\n;说明\r\nJump=1\r\n").toUtf8() << "Setting"
        << "CtoMenu" << QStringLiteral("/音乐")
        << QStringLiteral("[Setting]\r\n;说明\r\nJump=1\r\nCtoMenu=/音乐\r\n").toUtf8();
    // GBK cannot hold the text: rather than write '?', the file becomes UTF-8.
    QTest::newRow("text beyond gbk turns file to utf8")
        << gbk(QStringLiteral("[Setting]\r\n;说明\r\nJump=1\r\n")) << "Setting"
        << "CtoMenu" << QStringLiteral("/Musik/Größe")
        << QStringLiteral("[Setting]\r\n;说明\r\nJump=1\r\nCtoMenu=/Musik/Größe\r\n").toUtf8();
    // In GBK these are the bytes EF BF BD EF BF BD, which would read back as
    // UTF-8 replacement characters.
    QTest::newRow("gbk that would read as utf8 is written as utf8")
        << QByteArray("[Setting]\r\n") << "Setting"
        << "CtoMenu" << QStringLiteral("锟斤拷")
        << QStringLiteral("[Setting]\r\nCtoMenu=锟斤拷\r\n").toUtf8();
    // The file is not valid UTF-8 and GBK cannot hold the emoji, so the write must be refused with
    // TextNotStorable.
    QTest::newRow("text beyond gbk in a file of broken gbk")
        << QByteArray("[Setting]\r\n;\xff\r\n") << "Setting"
        << "CtoMenu" << QStringLiteral("😀") << QByteArray();
}

void ProfileFileTest::write() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // An empty "before" means no file at all, which is the case the new-file rows test.
    if (!before.isEmpty())
        QVERIFY(!writeFixture(before).isEmpty());
    const Result written = profile::writeString(m_path, section, key, value);
    // A refused write must name the file and the kind of failure and change nothing.
    if (after.isEmpty()) { // refused: the file stays as it was
        QVERIFY(!written);
        QCOMPARE(written.failure().kind, Failure::Kind::TextNotStorable);
        QCOMPARE(written.failure().path, m_path);
        QCOMPARE(contents(), before);
        return;
    }
    // logText turns the failure into readable text, so a failing row shows why.
    QVERIFY2(written, qPrintable(logText(written)));
    QCOMPARE(contents(), after);
    // Whatever was written must read back exactly, including an empty value.
    QCOMPARE(profile::readString(m_path, section, key, "missing"), value);
}

// The settings dialog writes its four keys in a row; each reads back, in any
// letter case, whatever the file held before.
void ProfileFileTest::writeThenRead_data() {
    QTest::addColumn<QByteArray>("before");
    // An empty "before" means no file exists before the first write.
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("gbk file") << gbk(QStringLiteral("[其他]\r\n名=值\r\n"));
    QTest::newRow("utf8 file") << QStringLiteral("[其他]\r\n名=值\r\n").toUtf8();
}

void ProfileFileTest::writeThenRead() {
    QFETCH(QByteArray, before);
    if (!before.isEmpty())
        QVERIFY(!writeFixture(before).isEmpty());
    const QList<QPair<QString, QString>> keys = {
        {"Jump", "1000"},
        {"Start", "2"},
        {"AddCommand", "1"},
        {"CtoMenu", QStringLiteral("/home/用户/音乐 文件")}};
    // Each write reopens and rewrites the file, so later writes must keep the keys written before
    // them.
    for (const auto& [key, value] : keys)
        QVERIFY(profile::writeString(m_path, "Setting", key, value));
    // Reads ask for "setting" and upper-case keys to check that names match in any letter case.
    // The default " " turns into an empty string, so a key that went missing fails unless its
    // value is empty.
    for (const auto& [key, value] : keys)
        QCOMPARE(profile::readString(m_path, "setting", key.toUpper(), " "), value);
    // A section that was already in the file must survive the four writes.
    if (!before.isEmpty())
        QCOMPARE(profile::readString(m_path, QStringLiteral("其他"), QStringLiteral("名"), " "),
                 QStringLiteral("值"));
    // The encoding does not change: a missing file counts as not UTF-8, so even the Chinese
    // CtoMenu value is written as GBK.
    QCOMPARE(isUtf8Text(contents()), isUtf8Text(before));
}

void ProfileFileTest::writeFailures_data() {
    // A path ending in '/' means a folder is made there and the write targets that folder's name.
    QTest::addColumn<QString>("where"); // relative to the test folder
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Failure::Kind>("kind");
    using Kind = Failure::Kind;
    QTest::newRow("folder in the way") << "Folder.ini/"
                                       << "Jump"
                                       << "1" << Kind::NotRegularFile;
    // The parent folders do not exist, and the write must not create them.
    QTest::newRow("missing parent folder") << "no/such/Bvr.ini"
                                           << "Jump"
                                           << "1" << Kind::TargetFolderMissing;
    // A line break would smuggle a line of its own into the file.
    QTest::newRow("line break in value") << "Bvr.ini"
                                         << "CtoMenu"
                                         << "/a\r\nJump=999" << Kind::TextNotStorable;
    QTest::newRow("line break in key") << "Bvr.ini"
                                       << "Ju\nmp"
                                       << "1" << Kind::TextNotStorable;
    // A key of only a blank becomes empty after trimming and is refused.
    QTest::newRow("empty key") << "Bvr.ini"
                               << " "
                               << "1" << Kind::TextNotStorable;
}

void ProfileFileTest::writeFailures() {
    QFETCH(QString, where);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(Failure::Kind, kind);
    const QByteArray before = "[Setting]\r\nJump=5\r\n";
    QVERIFY(!writeFixture(before).isEmpty());
    // Most rows target Bvr.ini itself; the fixture written just above is what must stay unchanged.
    QString path = m_dir.filePath(where);
    if (where.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path));
        // Removing the trailing '/' makes the path name the folder itself, as a file path would.
        path.chop(1);
    }
    const Result written = profile::writeString(path, "Setting", key, value);
    QVERIFY(!written);
    QCOMPARE(written.failure().kind, kind);
    QCOMPARE(written.failure().path, path);
    // Only the other kinds must carry a system reason; these two kinds are not checked for one.
    if (kind != Failure::Kind::TextNotStorable && kind != Failure::Kind::NotRegularFile)
        QVERIFY2(!written.failure().systemReason.isEmpty(), qPrintable(logText(written)));
    // The fixture is unchanged in every row, including rows whose target was a different path.
    QCOMPARE(contents(), before);
}

// A FIFO, a device or a folder in the file's place reads as the defaults,
// without waiting or reading without end; so does a file far larger than any
// settings file. A write leaves each of them as it stands.
void ProfileFileTest::onlyRegularFiles_data() {
    QTest::addColumn<QString>("inPlace");
    QTest::addColumn<Failure::Kind>("kind"); // the write's failure
    QTest::newRow("a FIFO") << "fifo" << Failure::Kind::NotRegularFile;
    QTest::newRow("a link to the zero device") << "zero" << Failure::Kind::NotRegularFile;
    QTest::newRow("a folder") << "folder" << Failure::Kind::NotRegularFile;
    QTest::newRow("an oversized file") << "oversized" << Failure::Kind::SourceTooLarge;
}

void ProfileFileTest::onlyRegularFiles() {
    QFETCH(QString, inPlace);
    QFETCH(Failure::Kind, kind);
    QByteArray oversized = "[Setting]\r\nJump=5\r\n";
    if (inPlace == u"oversized") {
        // RegularFileMaxBytes of comment characters on top of the header puts the file over the
        // limit by exactly the header's size, while its content stays valid.
        oversized += QByteArray(RegularFileMaxBytes, ';');
        QVERIFY(!writeFixture(oversized).isEmpty());
    } else {
        // putInTheWay places a FIFO, a link to the zero device, or a folder at the settings path.
        QVERIFY(testsupport::putInTheWay(m_path, inPlace));
    }
    // nodeAt records what is at the path, so the write can be shown to have left it alone.
    const auto before = nodeAt(m_path);
    QVERIFY(before);

    // The read gives the default "7" in time: a FIFO would block and the zero device would never
    // end.
    QCOMPARE(readWithin(m_path, QStringLiteral("7")), QStringLiteral("7"));
    const Result written = profile::writeString(m_path, "Setting", "Jump", "9");
    QVERIFY(!written);
    QCOMPARE(written.failure().kind, kind);
    QCOMPARE(written.failure().path, m_path);
    if (kind == Failure::Kind::SourceTooLarge) // the system says why
        QVERIFY2(!written.failure().systemReason.isEmpty(), qPrintable(logText(written)));
    // The same node is still in place, not swapped for a new regular file.
    QVERIFY(nodeAt(m_path) == before);
    if (inPlace == u"oversized")
        QVERIFY(contents() == oversized);
}

// A file made read-only is not replaced, also for root, who could: the
// write fails, saying so, and content and mode stay.
void ProfileFileTest::readOnlyFileIsKept_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only for all (0444)") << 0444;
    QTest::newRow("read-only for its owner alone (0400)") << 0400;
    QTest::newRow("read-only and executable (0555)") << 0555;
}

void ProfileFileTest::readOnlyFileIsKept() {
    QFETCH(int, mode);
    const QByteArray before = "[Setting]\r\nJump=5\r\n";
    QVERIFY(!writeFixture(before).isEmpty());
    const QByteArray name = QFile::encodeName(m_path);
    // Sets the mode directly, since the permission names in QFile do not map to these exact octal
    // values.
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const Result written = profile::writeString(m_path, "Setting", "Jump", "9");
    QVERIFY(!written);
    // The whole Failure is compared: kind TargetReadOnly, this path, and no system reason.
    QCOMPARE(written.failure(), (Failure{Failure::Kind::TargetReadOnly, m_path, {}}));
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so any change to
    // the mode fails the test.
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(contents(), before);
    // The file can still be read, and it still holds the old value 5.
    QCOMPARE(readWithin(m_path, QString()), QStringLiteral("5"));
}

// A link at the file's place is never written through: the write fails,
// saying so, and the file it names stays as it was.
void ProfileFileTest::noWriteThroughLinks_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file outside") << false;
    QTest::newRow("dangling link") << true;
}

void ProfileFileTest::noWriteThroughLinks() {
    QFETCH(bool, dangling);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("passwd"));
    const QByteArray precious = "root:x:0:0:root:/root:/bin/bash\n";
    if (!dangling) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(precious) == precious.size());
    }
    // Creates a symbolic link at the settings path. In the dangling case its target does not exist
    // yet.
    QVERIFY(QFile::link(target, m_path));

    const Result written = profile::writeString(m_path, "Setting", "Jump", "9");
    QVERIFY(!written);
    // Fails with TargetIsLink and no system reason, whether or not the link's target exists.
    QCOMPARE(written.failure(), (Failure{Failure::Kind::TargetIsLink, m_path, {}}));
    // The link is still there, still naming the same target, and has not been replaced by a file.
    QCOMPARE(QFileInfo(m_path).symLinkTarget(), target);
    if (dangling) {
        // The dangling link was not followed to create the file it names.
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), precious);
    }
}

QTEST_GUILESS_MAIN(ProfileFileTest)
#include "ProfileFileTest.moc"
