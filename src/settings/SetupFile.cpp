/*
 * Reads and writes the settings dialog's keys in section Setting of an ini file, through the
 * profile helpers. Reads ask for at most 255 bytes and get kMissing when the key is absent. The
 * write sends four keys one after another.
 */
#include "SetupFile.h"

#include "NumericReading.h"
#include "ProfileFile.h"

#include <utility>

namespace belvor::setupfile {
namespace {

const QString kSection = QStringLiteral("Setting");
// Reads give this for a missing key, as start-up asks.
const QString kMissing = QStringLiteral(" ");
constexpr qsizetype kValueBytes = 255;

QString read(const QString& iniPath, const QString& key) {
    return profile::readString(iniPath, kSection, key, kMissing, kValueBytes);
}

} // namespace

QString outputFolder(const QString& iniPath) {
    return read(iniPath, QStringLiteral("CtoMenu"));
}

std::optional<qint32> addCommand(const QString& iniPath) {
    // numericReading decides the value from the text read, including the text given for a missing
    // key.
    return numericReading(read(iniPath, QStringLiteral("AddCommand")));
}

bool write(const QString& iniPath, const Values& values, QString* error) {
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("Jump"), QString::number(values.jump)},
        {QStringLiteral("Start"), QString::number(values.start)},
        {QStringLiteral("AddCommand"), QString::number(values.addCommand)},
        {QStringLiteral("CtoMenu"), values.outputFolder},
    };
    QString firstError;
    for (const auto& [key, text] : keys) {
        QString why;
        // A failed key does not stop the loop, so the later keys are still written. Only the first
        // reason is kept, with a fixed text when the helper gives none.
        if (!profile::writeString(iniPath, kSection, key, text, &why) && firstError.isEmpty())
            firstError = why.isEmpty() ? QStringLiteral("无法写入") : why;
    }
    if (error)
        *error = firstError;
    // The result is true only when no write failed.
    return firstError.isEmpty();
}

} // namespace belvor::setupfile
