/*
 * Builds the texts of the player's fact, position and segment labels. The static methods need no
 * locale. The member methods print through Qt's C-locale formatting and then swap each '.' for the
 * decimal separator taken from the locale at construction.
 */
#include "StreamFactsFormat.h"

#include "NumericReading.h"

#include <cmath>

namespace belvor {

StreamFactsFormat::StreamFactsFormat(const QLocale& locale)
    : m_decimalPoint(locale.decimalPoint()) {
}

// With 9000 frames at 26.122 ms per frame, the length is 235098 ms. That gives 235098 / 60000 = 3
// minutes and (235098 / 1000) % 60 = 55 seconds, so the text is "9000帧，计 3分55 秒".
std::optional<QString> StreamFactsFormat::lengthText(qint32 frames, float msPerFrame) {
    const auto ms = roundToInt32(double(frames) * double(msPerFrame));
    // The product does not fit a qint32, so the label gets no text.
    if (!ms)
        return std::nullopt;
    const qint32 minutes = *ms / 60000;
    const qint32 seconds = (*ms / 1000) % 60;
    return QString::number(frames) + QStringLiteral("帧，计 ") + QString::number(minutes) +
           QStringLiteral("分") + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0')) +
           QStringLiteral(" 秒");
}

QString StreamFactsFormat::sampleRateText(qint32 hertz) {
    // Integer division drops the remainder: 44100 Hz gives "44 khz".
    return QString::number(hertz / 1000) + QStringLiteral(" khz");
}

QString StreamFactsFormat::bitRateText(qint32 bitsPerSecond) {
    return QString::number(bitsPerSecond / 1000) + QStringLiteral(" kbps");
}

QString StreamFactsFormat::numberText(double value) const {
    // A difference of typed numbers carries binary noise in its last digits
    // (0.3 - 0.1 is 0.19999999999999998): 15 significant digits, which a
    // double always holds exactly, drop it.
    const double tidy = QString::number(value, 'g', 15).toDouble();
    // The 1e15 bound keeps the cast to qint64 in range. Whole values such as 3.0 print as "3".
    if (tidy == std::trunc(tidy) && std::fabs(tidy) < 1e15)
        return QString::number(static_cast<qint64>(tidy));
    return withDecimalPoint(QString::number(tidy, 'f', QLocale::FloatingPointShortest));
}

QString StreamFactsFormat::secondsText(double seconds) const {
    // Adding 0.0 turns a negative zero (an empty segment) into "0.00".
    return withDecimalPoint(QString::number(seconds + 0.0, 'f', 2));
}

QString StreamFactsFormat::framesAsSeconds(double frames, float msPerFrame) const {
    return secondsText(frames * double(msPerFrame) / 1000.0);
}

QString StreamFactsFormat::withDecimalPoint(QString cText) const {
    // QString::number always writes '.', whatever the system locale is.
    return cText.replace(QLatin1Char('.'), m_decimalPoint);
}

} // namespace belvor
