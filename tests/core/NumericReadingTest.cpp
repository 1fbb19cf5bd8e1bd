/*
 * Tests numericReading, which reads the number at the start of a text and gives it as a qint32, or
 * no value when it falls outside qint32. reading_data lists each text with whether a value is
 * expected and which one, and reading checks both against the result. independentOfLocale sets a
 * decimal-comma locale in both Qt and the C library, checks that only the point counts as a
 * decimal sign, then sets both back to C.
 */
#include "NumericReading.h"

#include <QLocale>
#include <QTest>

#include <clocale>

using namespace belvor;

class NumericReadingTest : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void independentOfLocale();
};

void NumericReadingTest::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("number");

    QTest::newRow("digits") << "120" << true << 120;
    QTest::newRow("trailing letters") << "12abc" << true << 12;
    // Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. Anything
    // past the half rounds up, so 12.51 gives 13.
    QTest::newRow("half down to even") << "12.5" << true << 12;
    QTest::newRow("half up to even") << "13.5" << true << 14;
    QTest::newRow("negative half to even") << "-2.5" << true << -2;
    QTest::newRow("above half") << "12.51" << true << 13;
    // Text that starts with no number still counts as in range and reads as 0. Only overflow
    // leaves the result empty.
    QTest::newRow("blank") << " " << true << 0;
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("no number") << "abc" << true << 0;
    QTest::newRow("leading blanks and tab") << " \t 42" << true << 42;
    QTest::newRow("minus") << "-3" << true << -3;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("sign alone") << "-" << true << 0;
    QTest::newRow("blank after sign") << "- 3" << true << 0;
    // 1e3 reads as 1000. 25E-1 is 2.5, which halves to the even 2. An e with no digits after it is
    // left out, so 1e reads as 1.
    QTest::newRow("exponent") << "1e3" << true << 1000;
    QTest::newRow("signed exponent") << "25E-1" << true << 2;
    QTest::newRow("unfinished exponent") << "1e" << true << 1;
    QTest::newRow("trailing point") << "7." << true << 7;
    QTest::newRow("leading point") << ".5" << true << 0;
    QTest::newRow("stops at blank") << "12 34" << true << 12;
    QTest::newRow("stops at comma") << "1,5" << true << 1;
    QTest::newRow("no hex") << "0x10" << true << 0;
    QTest::newRow("full-width digits are no number") << QStringLiteral("１２") << true << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // The smallest value is written through long long, because 2147483648 is no int literal and
    // negating it would not give an int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("one above") << "2147483648" << false << 0;
    QTest::newRow("one below") << "-2147483649" << false << 0;
    // Range is judged after rounding: 2147483647.5 rounds to the even 2147483648, which is out of
    // range. -2147483648.5 rounds to -2147483648, which is still in range.
    QTest::newRow("rounds out of range") << "2147483647.5" << false << 0;
    QTest::newRow("rounds to even in range") << "2147483646.5" << true << 2147483646;
    QTest::newRow("rounds to smallest") << "-2147483648.5" << true << int(-2147483648LL);
    QTest::newRow("huge exponent") << "1e400" << false << 0;
    QTest::newRow("long digit run") << QString(400, u'9') << false << 0;
}

void NumericReadingTest::reading() {
    QFETCH(QString, text);
    QFETCH(bool, inRange);
    QFETCH(int, number);
    const std::optional<qint32> result = numericReading(text);
    // When no value is expected, the number column is never read.
    QCOMPARE(result.has_value(), inRange);
    if (inRange)
        QCOMPARE(*result, number);
}

// A user's locale with a decimal comma must not change how files read.
void NumericReadingTest::independentOfLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // If this locale is not installed, setlocale changes nothing and only the Qt default is
    // tested.
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // where installed
    QCOMPARE(numericReading(QStringLiteral("13.5")), std::optional<qint32>(14));
    QCOMPARE(numericReading(QStringLiteral("13,5")), std::optional<qint32>(13));
    // The point stays a decimal point here, so this reads as one and not as a thousand.
    QCOMPARE(numericReading(QStringLiteral("1.000")), std::optional<qint32>(1));
    // Both locales go back to C, so no later test reads under the German one.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

QTEST_GUILESS_MAIN(NumericReadingTest)
#include "NumericReadingTest.moc"
