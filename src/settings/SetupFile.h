#pragma once

#include <QString>

#include <optional>

namespace belvor {

// The settings dialog's keys in section Setting of Bvr.ini.
namespace setupfile {

// CtoMenu, read as start-up reads it: at most 255 bytes, empty when missing.
QString outputFolder(const QString& iniPath);
// The number that AddCommand begins with (numericReading); 0 when it is
// missing or begins with no number, nothing when it lies outside 32 bits.
std::optional<qint32> addCommand(const QString& iniPath);

struct Values {
    qint32 jump = 0;
    qint32 start = 0;
    qint32 addCommand = 0;
    QString outputFolder;
};

// WriteINI: the keys Jump, Start, AddCommand and CtoMenu, one write each, in
// that order. Every write is tried; false when any failed, *error then says
// why the first one failed.
bool write(const QString& iniPath, const Values& values, QString* error = nullptr);

} // namespace setupfile
} // namespace belvor
