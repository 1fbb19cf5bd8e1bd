#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace belvor {

// Frame numbers as the person types them into the segment boxes. A text is
// read strictly: blanks around the number are allowed, anything else makes the
// reading fail (no value), and the caller skips the step that needed it.
class FrameText {
public:
    // The text's number, in the system's notation or with a "." as decimal
    // point; none for an empty text, a text that is no number, or infinity/NaN.
    static std::optional<double> number(const QString& text,
                                        const QLocale& locale = QLocale::system());
    // The number rounded to the nearest 32-bit integer, halves to even; none
    // when it is no number or lies outside the 32-bit range.
    static std::optional<qint32> frame(const QString& text,
                                       const QLocale& locale = QLocale::system());
};

} // namespace belvor
