#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace belvor {

// The texts of the main window's fact, position and segment labels. Numbers
// are plain digits (no grouping, no leading blank); only the decimal
// separator follows the locale.
class StreamFactsFormat {
public:
    explicit StreamFactsFormat(const QLocale& locale = QLocale::system());

    // "9000帧，计 3分55 秒": the frame count and the length in whole minutes
    // (not capped) and seconds. None when the length in milliseconds does not
    // fit a 32-bit integer.
    static std::optional<QString> lengthText(qint32 frames, float msPerFrame);
    static QString sampleRateText(qint32 hertz);      // "44 khz"
    static QString bitRateText(qint32 bitsPerSecond); // "128 kbps"

    // A number as text: whole numbers without decimals, otherwise with the
    // decimals needed ("98.5"; "0.2" for 0.3 - 0.1, never binary noise).
    QString numberText(double value) const;
    // "#0.00": at least one integer digit and exactly two decimals.
    QString secondsText(double seconds) const;
    // Frames as seconds at msPerFrame, in the "#0.00" form.
    QString framesAsSeconds(double frames, float msPerFrame) const;

private:
    QString withDecimalPoint(QString cText) const;

    QString m_decimalPoint;
};

} // namespace belvor
