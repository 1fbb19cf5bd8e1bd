/*
 * Reads and writes the Setting section of the ini file through the profile functions, each read
 * with the same missing-key default and 255-byte limit. Numbers go through numericReading, so one
 * outside 32 bits leaves its field untouched. write tries every key even after a failure.
 */
#include "SettingsFile.h"

#include "CoreLog.h"
#include "NumericReading.h"
#include "ProfileFile.h"
#include "RegularFile.h"

#include <utility>

namespace belvor::settingsfile {
namespace {

const QString kSection = QStringLiteral("Setting");
// What every read asks for a missing key.
const QString kMissing = QStringLiteral(" ");
// The read buffer's 256 bytes less its NUL.
constexpr qsizetype kValueBytes = 255;

// Example: "12.5abc" reads 12 (half to even); "3e10" is out of range, so the field keeps its
// value.
void readNumber(const QString& iniPath, const QString& key, qint32& field) {
    if (const std::optional<qint32> number = numericReading(ReadINI(iniPath, key)))
        field = *number;
}

} // namespace

QString ReadINI(const QString& iniPath, const QString& key) {
    return profile::readString(iniPath, kSection, key, kMissing, kValueBytes);
}

void readStartupSettings(ProgramState& state) {
    state.OutputDir = ReadINI(state.IniPath, QStringLiteral("CtoMenu"));
    readNumber(state.IniPath, QStringLiteral("Jump"), state.JumpFrames);
    readNumber(state.IniPath, QStringLiteral("Start"), state.NoTipsAtStart);
}

std::optional<qint32> addCommand(const QString& iniPath) {
    return numericReading(ReadINI(iniPath, QStringLiteral("AddCommand")));
}

std::optional<Failure> unreadable(const QString& iniPath) {
    RegularFileRead read = readRegularFile(iniPath);
    // A missing file or one read without trouble gives nothing; only a Failed read yields its
    // failure.
    if (read.status != RegularFileRead::Status::Failed)
        return std::nullopt;
    return std::move(read.failure);
}

Result write(const QString& iniPath, const Values& values) {
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("Jump"), QString::number(values.jump)},
        {QStringLiteral("Start"), QString::number(values.start)},
        {QStringLiteral("AddCommand"), QString::number(values.addCommand)},
        {QStringLiteral("CtoMenu"), values.outputFolder},
    };
    Result first;
    for (const auto& [key, text] : keys) {
        const Result written = profile::writeString(iniPath, kSection, key, text);
        if (!written) {
            qCInfo(lcCore) << "setting" << key << "not saved:" << written.failure();
            // Replaced only while still successful, so a later failure never hides the first one.
            if (first)
                first = written;
        }
    }
    return first;
}

} // namespace belvor::settingsfile
