/*
 * Reads typed frame numbers in the system locale first, then in C notation, rejecting empty and
 * non-finite values before rounding to 32 bits.
 */
#include "FrameText.h"

#include "NumericReading.h"

#include <cmath>

namespace belvor {

std::optional<double> FrameText::number(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    // The C locale fallback accepts a "." decimal point whatever the system notation.
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> FrameText::frame(const QString& text, const QLocale& locale) {
    const auto value = number(text, locale);
    if (!value)
        return std::nullopt;
    return roundToInt32(*value);
}

} // namespace belvor
