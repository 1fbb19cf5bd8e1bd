#pragma once

#include "Failure.h"
#include "ProgramState.h"

#include <QString>

#include <optional>

namespace belvor {

// Bvr.ini, section Setting: the one reader and the one writer of the
// program's settings.
namespace settingsfile {

// ReadINI: one key as the program reads it, through a buffer of 256 bytes:
// the value is at most 255 bytes in the file's encoding, never cut inside a
// character. A missing key reads as empty (the default " " with its trailing
// blank dropped, as Windows gives it).
QString ReadINI(const QString& iniPath, const QString& key);

// Start-up's settings: CtoMenu into OutputDir, Jump into JumpFrames, Start
// into NoTipsAtStart, in that order, from state.IniPath. A number out of the
// 32-bit range leaves its field as it was.
void readStartupSettings(ProgramState& state);

// The number that AddCommand begins with (numericReading); 0 when it is
// missing or begins with no number, nothing when it lies outside 32 bits.
std::optional<qint32> addCommand(const QString& iniPath);

// Why the file cannot be read, when it exists and cannot (anything but a
// regular file, unreadable, too large): every read then gives the defaults
// and every write is refused, so the file is never saved over.
std::optional<Failure> unreadable(const QString& iniPath);

struct Values {
    qint32 jump = 0;
    qint32 start = 0;
    qint32 addCommand = 0;
    QString outputFolder;
};

// WriteINI: the keys Jump, Start, AddCommand and CtoMenu, one write each, in
// that order. Every write is tried; fails with the first write's failure.
Result write(const QString& iniPath, const Values& values);

} // namespace settingsfile
} // namespace belvor
