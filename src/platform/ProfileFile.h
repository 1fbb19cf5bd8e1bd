#pragma once

#include "Failure.h"

#include <QString>

namespace belvor {

// Windows-style profile (INI) files, read and written as the old program did:
// section and key names match without regard to case, blanks around names and
// values are ignored, a value in matching quotes is read without them, a
// missing key gives the default. A write replaces the key's line or adds it to
// its section (adding the section at the end when missing), leaves every other
// line as it was, uses CR LF line ends and creates the file when missing.
// On disk: GBK, or UTF-8 for a file whose bytes are valid UTF-8 beyond ASCII.
// Only a regular file is read or written: anything else at the path, a file
// beyond RegularFileMaxBytes and one that cannot be read give the defaults,
// and a write to them fails, leaving them alone; so does a write to a
// read-only file. A symbolic link at the path is never written through.
namespace profile {

// Like Windows, trailing blanks of the default are dropped (a default of " "
// reads as ""). With `maxBytes` >= 0 the value is cut to at most that many
// bytes in the file's encoding, never inside a character, as a fixed-size
// buffer would receive it.
QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue, qsizetype maxBytes = -1);

// Fails when the file cannot be read or written. Names and values that hold a
// line break (or NUL) are refused (TextNotStorable), since they would add lines
// of their own to the file. A text that GBK cannot hold turns a GBK file into
// UTF-8 (every line's text kept), rather than losing characters.
Result writeString(const QString& path, const QString& section, const QString& key,
                   const QString& value);

} // namespace profile
} // namespace belvor
