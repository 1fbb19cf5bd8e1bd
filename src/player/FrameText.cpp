#include "FrameText.h"

#include <cmath>
#include <limits>

namespace belvor {

std::optional<double> FrameText::number(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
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

std::optional<qint32> FrameText::roundToInt32(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

} // namespace belvor
