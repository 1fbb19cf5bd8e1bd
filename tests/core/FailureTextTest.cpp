/*
 * Tests how Failure values become words. Each Kind has a long sentence with the path quoted once
 * and a short one, used when the caller already names that path or the failure has no path. A
 * system reason is added in full-width brackets after either sentence. Further slots cover the
 * Chinese words for errno and sound reason codes, the byte counts in the AddressTooLong message,
 * that the tables reach every Kind, and how fromWriteError and fromReadError map errno to a kind.
 */
#include "FailureText.h"
#include "UrlOpener.h"

#include <QMetaEnum>
#include <QtTest>

using namespace belvor;

// Every kind of failure in words: the path once, the blame where it belongs,
// the system's reason in brackets after it.
class FailureTextTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindHasItsWords_data() {
        QTest::addColumn<Failure::Kind>("kind");
        QTest::addColumn<QString>("withPath"); // %1: the path
        QTest::addColumn<QString>("named");    // the caller names the path already
        using Kind = Failure::Kind;
        const auto row = [](Kind kind, const char* withPath, const char* named) {
            // valueToKey needs Kind registered with the meta-object system, and it makes each row
            // carry the enum key as its name.
            const char* name = QMetaEnum::fromType<Kind>().valueToKey(int(kind));
            QTest::newRow(name) << kind << QString::fromUtf8(withPath) << QString::fromUtf8(named);
        };
        row(Kind::NotMpegAudio, "“%1”不是MPEG音频文件", "源文件不是MPEG音频文件");
        row(Kind::SourceMissing, "找不到文件“%1”", "找不到这个文件");
        row(Kind::SourceUnreadable, "无法读取文件“%1”", "无法读取这个文件");
        row(Kind::SourceTooLarge, "文件“%1”太大，未读取", "文件太大，未读取");
        row(Kind::TargetFolderMissing, "“%1”所在的文件夹不存在", "目标文件夹不存在");
        row(Kind::TargetExists, "%1已经存在，请指定为其他的文件名。",
            "已经存在，请指定为其他的文件名。");
        row(Kind::TargetVanished, "“%1”在写完之前被删除或被替换了",
            "文件在写完之前被删除或被替换了");
        row(Kind::TargetIsLink, "“%1”是符号链接，不经由它写入", "这是符号链接，不经由它写入");
        row(Kind::TargetReadOnly, "“%1”是只读文件，未改动", "这是只读文件，未改动");
        row(Kind::NotRegularFile, "“%1”不是普通文件，未读取也未改动",
            "这不是普通文件，未读取也未改动");
        row(Kind::NoPermission, "没有访问“%1”的权限", "没有访问权限");
        row(Kind::DiskFull, "磁盘已满，“%1”未能写完", "磁盘已满");
        row(Kind::TooLarge, "“%1”已达到文件所能有的最大长度", "已达到文件所能有的最大长度");
        row(Kind::WriteFailed, "无法写入“%1”", "无法写入");
        row(Kind::FolderNotCreated, "无法建立“%1”的文件夹", "无法建立它的文件夹");
        row(Kind::NotExecutable, "无法让“%1”可执行", "无法让它可执行");
        row(Kind::NotOurFile, "已有同名文件“%1”，不是Belvor写的，未改动",
            "已有同名文件，不是Belvor写的，未改动");
        row(Kind::ProgramPathUnusable, "“%1”：程序路径含有“%”，Nemo无法启动这样的程序",
            "程序路径含有“%”，Nemo无法启动这样的程序");
        row(Kind::ProgramPathNotXml, "“%1”未改动：程序路径含有XML无法表示的字符",
            "未改动：程序路径含有XML无法表示的字符");
        row(Kind::NotEditable, "“%1”的内容无法读懂，未改动", "文件的内容无法读懂，未改动");
        row(Kind::TextNotStorable, "这段文字无法存入“%1”", "这段文字无法存入文件");
        row(Kind::AddressRefused, "“%1”不是可以打开的网址", "不是可以打开的网址");
        row(Kind::SoundOutputUnavailable,
            "无法播放“%1”：声音输出无法启动，请检查声音服务和声音设备",
            "声音输出无法启动，请检查声音服务和声音设备");
        row(Kind::SoundOutputFailed, "播放“%1”时声音输出中断了", "声音输出中断了");
        row(Kind::ModuleNotLoadable, "Belvor的安装不完整：无法加载声音模块“%1”",
            "Belvor的安装不完整：无法加载声音模块");
    }
    void eachKindHasItsWords() {
        QFETCH(Failure::Kind, kind);
        QFETCH(QString, withPath);
        QFETCH(QString, named);
        // A path with a "%" and a "%1" of its own stays as it is.
        const QString path = QStringLiteral("/音乐/100% %1 歌.mp3");
        const QString reason = QStringLiteral("No such file or directory");
        // QString::replace does not rescan the text it has put in, so the "%1" inside the path
        // stays literal in the expected text.
        const QString withPathText = QString(withPath).replace(QStringLiteral("%1"), path);

        QCOMPARE(failureText({kind, path, {}}), withPathText);
        QCOMPARE(failureText({kind, path, {}}).count(path), 1);
        // Naming the same path as the failure gives the short sentence; a failure with an empty
        // path gives it too, as the next check shows.
        QCOMPARE(failureText({kind, path, {}}, path), named);
        QCOMPARE(failureText({kind, {}, {}}), named);
        // The program's fixed text for an existing target takes no reason.
        const QString bracket =
            kind == Failure::Kind::TargetExists ? QString() : QStringLiteral("（%1）").arg(reason);
        QCOMPARE(failureText({kind, path, reason}), withPathText + bracket);
        QCOMPARE(failureText({kind, path, reason}, path), named + bracket);
        // Another path than the one named is named.
        QCOMPARE(failureText({kind, path, {}}, QStringLiteral("/other.wav")), withPathText);
    }

    // The common reasons read in Chinese from their code, whatever language
    // the system's own text is in; the system's text stays for the log.
    void reasonsAreWordedFromTheirCode_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("words");
        const auto row = [](const char* name, int reason, const char* words) {
            QTest::newRow(name) << reason << QString::fromUtf8(words);
        };
        row("ENOSPC", ENOSPC, "设备上没有剩余空间");
        row("EACCES", EACCES, "权限不够");
        row("ENOENT", ENOENT, "没有这个文件或文件夹");
        row("ENOTDIR", ENOTDIR, "不是文件夹");
        row("EROFS", EROFS, "只读文件系统");
        row("EFBIG", EFBIG, "文件过大");
        row("EIO", EIO, "输入/输出错误");
        row("EMLINK", EMLINK, "链接过多");
        row("ENAMETOOLONG", ENAMETOOLONG, "文件名过长");
        row("no sound device", Failure::NoSoundDevice, "没有声音输出设备");
        row("device gone", Failure::DeviceGone, "声音设备已不存在");
        row("server gone", Failure::ServerGone, "无法连接声音服务");
    }
    void reasonsAreWordedFromTheirCode() {
        QFETCH(int, reason);
        QFETCH(QString, words);
        const QString path = QStringLiteral("/音乐/song.Wav");
        const QString english = QStringLiteral("Some text in the system's language");
        // The four fields are kind, path, the system's own text and the numeric code. Only the
        // code decides the Chinese words.
        const Failure failure{Failure::Kind::WriteFailed, path, english, reason};
        QCOMPARE(failureText(failure, path), QStringLiteral("无法写入（%1）").arg(words));
        // The log keeps the system's original text, which the user-facing words drop.
        QVERIFY(logText(failure).contains(english));
        // Only codes above zero are fed to fromWriteError as errno values; rows whose code is not
        // above zero skip this step.
        if (reason > 0) {
            const Failure fromSystem = Failure::fromWriteError(path, reason);
            QCOMPARE(fromSystem.reason, reason);
            QVERIFY(failureText(fromSystem).endsWith(QStringLiteral("（%1）").arg(words)));
        }
    }

    // An address too long to hand to the desktop: its length as it would be
    // handed over, encoded, and the most the system takes.
    void addressTooLongStatesTheLimit_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("bytes");
        const QString web = QStringLiteral("http://www.example.com/");
        const QString mail = QStringLiteral("mailto:a@example.com?subject=");
        // ASCII letters take one byte each, so the address is the prefix length plus
        // MaxAddressBytes bytes, just over the limit.
        QTest::newRow("web") << web + QString(MaxAddressBytes, u'a')
                             << int(web.size() + MaxAddressBytes);
        // "音" is three UTF-8 bytes, and each byte percent-encoded is three characters, so each "音"
        // counts 9. MaxAddressBytes / 9 + 1 of them is enough to pass the limit.
        QTest::newRow("mail, Chinese encoded") << mail + QString(MaxAddressBytes / 9 + 1, u'音')
                                               << int(mail.size() + 9 * (MaxAddressBytes / 9 + 1));
    }
    void addressTooLongStatesTheLimit() {
        QFETCH(QString, address);
        QFETCH(int, bytes);
        QCOMPARE(failureText({Failure::Kind::AddressTooLong, address, {}}),
                 QStringLiteral("地址太长（%1 字节），系统最多只能交出 131071 字节，未能打开。")
                     .arg(bytes));
    }

    // The tables above cover every kind there is.
    void everyKindIsCovered() {
        const QMetaEnum kinds = QMetaEnum::fromType<Failure::Kind>();
        // The word table has 25 rows and AddressTooLong has its own slot, making 26. A new Kind
        // fails here until both the count and the tables take it in.
        QCOMPARE(kinds.keyCount(), 26);
        for (int i = 0; i < kinds.keyCount(); ++i) {
            // The kinds are walked by key index, not by counting values up, so gaps in the enum's
            // values do not matter.
            const Failure failure{Failure::Kind(kinds.value(i)), QStringLiteral("/x"), {}};
            QVERIFY2(!failureText(failure).isEmpty(), kinds.key(i));
        }
    }

    // How the system's errno becomes a kind.
    void errnoBecomesAKind_data() {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("error");
        QTest::addColumn<Failure::Kind>("kind");
        using Kind = Failure::Kind;
        // On writing, ENOENT and ENOTDIR both mean a missing target folder, EROFS counts as no
        // permission, and EDQUOT as a full disk like ENOSPC.
        QTest::newRow("write ENOENT") << true << ENOENT << Kind::TargetFolderMissing;
        QTest::newRow("write ENOTDIR") << true << ENOTDIR << Kind::TargetFolderMissing;
        QTest::newRow("write EEXIST") << true << EEXIST << Kind::TargetExists;
        QTest::newRow("write EACCES") << true << EACCES << Kind::NoPermission;
        QTest::newRow("write EROFS") << true << EROFS << Kind::NoPermission;
        QTest::newRow("write ENOSPC") << true << ENOSPC << Kind::DiskFull;
        QTest::newRow("write EDQUOT") << true << EDQUOT << Kind::DiskFull;
        QTest::newRow("write EFBIG") << true << EFBIG << Kind::TooLarge;
        QTest::newRow("write EIO") << true << EIO << Kind::WriteFailed;
        // On reading, the same ENOENT becomes SourceMissing, and EISDIR falls under
        // SourceUnreadable.
        QTest::newRow("read ENOENT") << false << ENOENT << Kind::SourceMissing;
        QTest::newRow("read EACCES") << false << EACCES << Kind::NoPermission;
        QTest::newRow("read EIO") << false << EIO << Kind::SourceUnreadable;
        QTest::newRow("read EISDIR") << false << EISDIR << Kind::SourceUnreadable;
    }
    void errnoBecomesAKind() {
        QFETCH(bool, writing);
        QFETCH(int, error);
        QFETCH(Failure::Kind, kind);
        const QString path = QStringLiteral("/a/b.wav");
        const Failure failure =
            writing ? Failure::fromWriteError(path, error) : Failure::fromReadError(path, error);
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.path, path);
        // The system reason is strerror's text for the code, read in the local 8-bit encoding,
        // while reason keeps the raw errno.
        QCOMPARE(failure.systemReason, QString::fromLocal8Bit(std::strerror(error)));
        QCOMPARE(failure.reason, error);
    }
};

QTEST_GUILESS_MAIN(FailureTextTest)
#include "FailureTextTest.moc"
