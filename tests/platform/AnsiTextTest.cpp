#include "AnsiText.h"

#include <QProcess>
#include <QTest>

using namespace belvor;

class AnsiTextTest : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void agreesWithIconvTool();
    void unencodableCharacters();
};

void AnsiTextTest::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("ascii is gbk") << QByteArray("Jump=12\r\n") << QStringLiteral("Jump=12\r\n")
                                  << false;
    QTest::newRow("gbk chinese") << QByteArray("\xd7\xaa\xbb\xbb\xce\xaa"
                                               "Wav")
                                 << QStringLiteral("转换为Wav") << false;
    QTest::newRow("utf8 chinese") << QByteArray("\xe8\xbd\xac\xe6\x8d\xa2")
                                  << QStringLiteral("转换") << true;
    QTest::newRow("gbk euro 0x80") << QByteArray("\x80") << QStringLiteral("€") << false;
    // Bytes that are neither valid UTF-8 nor GBK: each bad byte is marked, the
    // rest of the text survives.
    QTest::newRow("invalid lead byte") << QByteArray("a\xff"
                                                     "b")
                                       << QStringLiteral("a\uFFFDb") << false;
    QTest::newRow("cut-off gbk pair at end")
        << QByteArray("ab\xd7") << QStringLiteral("ab\uFFFD") << false;
    // Overlong UTF-8 is not UTF-8; as GBK, C0 AF is a valid pair.
    QTest::newRow("overlong utf8") << QByteArray("\xc0\xaf") << QStringLiteral("蜡") << false;
    QTest::newRow("empty") << QByteArray() << QString() << false;
}

void AnsiTextTest::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    // A whole file: its encoding decided on all of its bytes.
    QCOMPARE(isUtf8Text(bytes), utf8);
    QCOMPARE(decodeAnsiBytes(bytes, isUtf8Text(bytes)), text);
}

void AnsiTextTest::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("settings line") << QStringLiteral("CtoMenu=/home/用户/音乐");
    QTest::newRow("message") << QStringLiteral(
        "当 Windows 被设置为“大字体”显示时，Belvor 1.10将无法正确显示，单击“确定”退出程序。");
    QTest::newRow("ascii") << QStringLiteral("http://www.example.com/");
    QTest::newRow("full-width and symbols") << QStringLiteral("ＡＢＣ　①№€");
}

void AnsiTextTest::roundTrip() {
    QFETCH(QString, text);
    for (const bool utf8 : {false, true}) {
        const QByteArray bytes = encodeAnsiText(text, utf8);
        QCOMPARE(decodeAnsiBytes(bytes, utf8), text);
        QVERIFY(gbkHolds(text));
    }
    // A GBK encoding of Chinese text is two bytes a character, never UTF-8.
    QVERIFY(!isUtf8Text(encodeAnsiText(QStringLiteral("音乐文件夹"), false)));
}

// The GBK bytes must be those of the system's converter, so files move
// between the old program and this one unchanged.
void AnsiTextTest::agreesWithIconvTool() {
    const QString text = QStringLiteral("选择驱动器或文件夹: 不显示提示信息窗口");
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "CP936"});
    QVERIFY(iconv.waitForStarted());
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    QVERIFY(iconv.waitForFinished());
    QCOMPARE(iconv.exitCode(), 0);
    QCOMPARE(encodeAnsiText(text, false), iconv.readAllStandardOutput());
}

void AnsiTextTest::unencodableCharacters() {
    const QString text = QStringLiteral("a😀b한c");
    QVERIFY(!gbkHolds(text));
    QCOMPARE(encodeAnsiText(text, false), QByteArray("a?b?c"));
    QCOMPARE(decodeAnsiBytes(encodeAnsiText(text, true), true), text);
}

QTEST_GUILESS_MAIN(AnsiTextTest)
#include "AnsiTextTest.moc"
