/*
 * Table-driven checks of the formatting and parsing helpers: each _data function lists rows, and
 * its runner fetches one row and compares. lengthText turns a frame count and a frame duration
 * into a frames-and-minutes label, or gives no text when the length overflows. The rate texts
 * truncate to whole thousands. numberText and framesAsSeconds print a frame difference and its
 * seconds under a given locale, and FrameText reads typed text as a number and as a frame. No
 * window is made, so the test runs without a GUI.
 */
#include "StreamFactsFormat.h"
#include "FrameText.h"

#include <QtTest>

#include <limits>

using namespace belvor;

// The texts of the fact, position and segment labels, and the strict reading
// of typed frame numbers.
class StreamFactsFormatTest : public QObject {
    Q_OBJECT
private slots:
    void lengthText_data();
    void lengthText();
    void rateTexts_data();
    void rateTexts();
    void numberAndSeconds_data();
    void numberAndSeconds();
    void frameText_data();
    void frameText();
};

void StreamFactsFormatTest::lengthText_data() {
    QTest::addColumn<qint32>("frames");
    QTest::addColumn<float>("msPerFrame");
    QTest::addColumn<QString>("expected"); // empty: the length does not fit

    // 1152 samples per MP3 frame at 44100 Hz last 1152 / 44100 s, which is 26.122449 ms.
    const float mp3At44k = 26.122449f;
    // 9000 × 26.122449 ms = 235102 ms, which is 235 s, shown as 3 minutes and 55 seconds.
    QTest::newRow("9000 frames") << 9000 << mp3At44k << QString("9000帧，计 3分55 秒");
    QTest::newRow("1000 frames") << 1000 << mp3At44k << QString("1000帧，计 0分26 秒");
    QTest::newRow("no frames") << 0 << 0.0f << QString("0帧，计 0分00 秒");
    // 75 minutes: minutes are not capped at 60.
    QTest::newRow("75 minutes") << 172266 << mp3At44k << QString("172266帧，计 75分00 秒");
    // 2296 frames come to 59977 ms; the seconds are cut down to 59, not rounded up to a minute.
    QTest::newRow("just under a minute") << 2296 << mp3At44k << QString("2296帧，计 0分59 秒");
    // 999.5 ms rounds to the even 1000 ms: one whole second.
    QTest::newRow("half rounds to even") << 1999 << 0.5f << QString("1999帧，计 0分01 秒");
    // Layer II frames at 48 kHz last 1152 / 48000 s = 24 ms, so 2000 frames make exactly 48 s.
    QTest::newRow("Layer II at 48 kHz") << 2000 << 24.0f << QString("2000帧，计 0分48 秒");
    // The product, about 5.6 × 10^10 ms, lies past the 32-bit range, so lengthText returns no
    // value.
    QTest::newRow("length past 32 bits")
        << std::numeric_limits<qint32>::max() << mp3At44k << QString();
}

void StreamFactsFormatTest::lengthText() {
    QFETCH(qint32, frames);
    QFETCH(float, msPerFrame);
    QFETCH(QString, expected);
    const auto text = StreamFactsFormat::lengthText(frames, msPerFrame);
    // An empty expected text stands for an empty optional, not for an empty label.
    if (expected.isEmpty()) {
        QVERIFY(!text);
    } else {
        QVERIFY(text);
        QCOMPARE(*text, expected);
    }
}

void StreamFactsFormatTest::rateTexts_data() {
    QTest::addColumn<qint32>("sampleRate");
    QTest::addColumn<qint32>("bitRate");
    QTest::addColumn<QString>("sampleRateText");
    QTest::addColumn<QString>("bitRateText");
    QTest::newRow("CD") << 44100 << 128000 << "44 khz"
                        << "128 kbps";
    QTest::newRow("half rate") << 22050 << 64000 << "22 khz"
                               << "64 kbps";
    QTest::newRow("48 kHz") << 48000 << 320000 << "48 khz"
                            << "320 kbps";
    // Rates are divided by 1000 and truncated: 191999 gives 191, and 22050 gives 22.
    QTest::newRow("VBR average") << 8000 << 191999 << "8 khz"
                                 << "191 kbps";
    // Zero rates, as when nothing is open, still print with their unit.
    QTest::newRow("nothing open") << 0 << 0 << "0 khz"
                                  << "0 kbps";
}

void StreamFactsFormatTest::rateTexts() {
    QFETCH(qint32, sampleRate);
    QFETCH(qint32, bitRate);
    QFETCH(QString, sampleRateText);
    QFETCH(QString, bitRateText);
    QCOMPARE(StreamFactsFormat::sampleRateText(sampleRate), sampleRateText);
    QCOMPARE(StreamFactsFormat::bitRateText(bitRate), bitRateText);
}

void StreamFactsFormatTest::numberAndSeconds_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("frames");
    QTest::addColumn<QString>("numberText");  // jieduan(0)
    QTest::addColumn<QString>("secondsText"); // jieduan(1), DangQian(1)

    // Seconds are frames × 26.122449 / 1000 with two decimals: 98.5 frames make 2573.06 ms, shown
    // as 2.57.
    QTest::newRow("98.5 frames") << "C" << 98.5 << "98.5"
                                 << "2.57";
    QTest::newRow("whole frames") << "C" << 50.0 << "50"
                                  << "1.31";
    // A negative difference keeps its sign in both texts: −100 frames make −2.61 s.
    QTest::newRow("negative length") << "C" << -100.0 << "-100"
                                     << "-2.61";
    QTest::newRow("empty segment") << "C" << 0.0 << "0"
                                   << "0.00";
    // 172266 frames print without group separators even under en_US, and come to 4500.01 s.
    QTest::newRow("no grouping") << "en_US" << 172266.0 << "172266"
                                 << "4500.01";
    QTest::newRow("Chinese system") << "zh_CN" << 98.5 << "98.5"
                                    << "2.57";
    // The locale chooses the decimal separator for both texts.
    QTest::newRow("decimal comma") << "de_DE" << 98.5 << "98,5"
                                   << "2,57";
    QTest::newRow("decimal comma, negative") << "fr_FR" << -1.25 << "-1,25"
                                             << "-0,03";
    // Differences of typed decimals: the decimals needed, no binary noise.
    QTest::newRow("0.3 - 0.1") << "C" << 0.3 - 0.1 << "0.2"
                               << "0.01";
    // 0.1 − 0.3 is stored as −0.19999999999999998, yet the expected text is −0.2, with no trailing
    // binary digits.
    QTest::newRow("0.1 - 0.3") << "C" << 0.1 - 0.3 << "-0.2"
                               << "-0.01";
    QTest::newRow("100.7 - 0.1") << "C" << 100.7 - 0.1 << "100.6"
                                 << "2.63";
    // 2.3 − 0.3 prints as a whole 2 with no decimal point, while its seconds still show two
    // decimals: 52.24 ms gives 0.05.
    QTest::newRow("2.3 - 0.3, whole") << "C" << 2.3 - 0.3 << "2"
                                      << "0.05";
    // A tiny value is not rounded away in the number text, though its seconds, about 0.0000032,
    // show as 0.00.
    QTest::newRow("small but real") << "C" << 0.000123 << "0.000123"
                                    << "0.00";
    QTest::newRow("0.3 - 0.1, decimal comma") << "de_DE" << 0.3 - 0.1 << "0,2"
                                              << "0,01";
}

void StreamFactsFormatTest::numberAndSeconds() {
    QFETCH(QString, locale);
    QFETCH(double, frames);
    QFETCH(QString, numberText);
    QFETCH(QString, secondsText);
    const StreamFactsFormat format{QLocale(locale)};
    QCOMPARE(format.numberText(frames), numberText);
    QCOMPARE(format.framesAsSeconds(frames, 26.122449f), secondsText);
}

void StreamFactsFormatTest::frameText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("isFrame");
    QTest::addColumn<qint32>("frame");

    QTest::newRow("digits") << "C"
                            << "1200" << true << 1200.0 << true << 1200;
    // Blanks around the number are allowed; the rest of the text must be a number in full.
    QTest::newRow("blanks around") << "C"
                                   << "  77 " << true << 77.0 << true << 77;
    // frame rounds halves to even: 1.5 and 2.5 both give 2, and −0.5 gives 0.
    QTest::newRow("1.5 to even 2") << "C"
                                   << "1.5" << true << 1.5 << true << 2;
    QTest::newRow("2.5 to even 2") << "C"
                                   << "2.5" << true << 2.5 << true << 2;
    QTest::newRow("-0.5 to even 0") << "C"
                                    << "-0.5" << true << -0.5 << true << 0;
    QTest::newRow("negative") << "C"
                              << "-30" << true << -30.0 << true << -30;
    // Exponent notation is read as a number, so 1e3 is frame 1000.
    QTest::newRow("exponent") << "C"
                              << "1e3" << true << 1000.0 << true << 1000;
    QTest::newRow("largest") << "C"
                             << "2147483647" << true << 2147483647.0 << true
                             << std::numeric_limits<qint32>::max();
    // 2147483648 is one past qint32's maximum: it is a valid number but no frame.
    QTest::newRow("past 32 bits") << "C"
                                  << "2147483648" << true << 2147483648.0 << false << 0;
    QTest::newRow("huge") << "C"
                          << "99999999999999999999" << true << 1e20 << false << 0;
    // Empty, blank or partly non-numeric text gives neither a number nor a frame.
    QTest::newRow("empty") << "C"
                           << "" << false << 0.0 << false << 0;
    QTest::newRow("blank") << "C"
                           << "   " << false << 0.0 << false << 0;
    QTest::newRow("letters") << "C"
                             << "abc" << false << 0.0 << false << 0;
    QTest::newRow("trailing letters") << "C"
                                      << "12abc" << false << 0.0 << false << 0;
    // inf and nan are refused as numbers even though a double can hold them.
    QTest::newRow("infinity") << "C"
                              << "inf" << false << 0.0 << false << 0;
    QTest::newRow("not a number") << "C"
                                  << "nan" << false << 0.0 << false << 0;
    QTest::newRow("decimal comma") << "de_DE"
                                   << "1,5" << true << 1.5 << true << 2;
    // A point is still read as the decimal separator under a comma locale.
    QTest::newRow("point under a comma locale") << "de_DE"
                                                << "2.5" << true << 2.5 << true << 2;
}

void StreamFactsFormatTest::frameText() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, number);
    QFETCH(bool, isFrame);
    QFETCH(qint32, frame);
    const QLocale loc(locale);
    // number and frame are read from the same text separately; each value is compared only when a
    // value is expected.
    const auto n = FrameText::number(text, loc);
    QCOMPARE(bool(n), isNumber);
    if (n)
        QCOMPARE(*n, number);
    const auto f = FrameText::frame(text, loc);
    QCOMPARE(bool(f), isFrame);
    if (f)
        QCOMPARE(*f, frame);
}

QTEST_GUILESS_MAIN(StreamFactsFormatTest)
#include "StreamFactsFormatTest.moc"
