#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace belvor {

// How a settings value becomes a number: the text's leading number (leading
// blanks skipped, reading stops at the first character that cannot continue
// it; decimals and an exponent may follow the digits), 0 when there is none,
// rounded to the nearest integer with halves to the even neighbour.
// Nothing when the result lies outside the 32-bit range: the field it was
// meant for then keeps its value.
std::optional<qint32> numericReading(const QString& text);

// The nearest 32-bit integer, halves to the even neighbour; nothing for a
// value outside the range or not finite.
std::optional<qint32> roundToInt32(double value);

} // namespace belvor
