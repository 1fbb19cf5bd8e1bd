#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace belvor {

// Text files shared with the old program (Bvr.ini, NetMp3.list) are in the
// Chinese ANSI code page, GBK. A file whose bytes are valid UTF-8 beyond plain
// ASCII is taken as UTF-8 and written back as UTF-8. Conversion goes through
// glibc's iconv, since Qt as Debian builds it has no GBK codec.

// Characters that GBK cannot hold become '?'.
QByteArray encodeAnsiText(const QString& text, bool utf8);

// Valid UTF-8 with at least one byte of 0x80 or above.
bool isUtf8Text(const QByteArray& bytes);
// Decodes in a known encoding (a part of a file whose encoding was decided
// on the whole). Bytes that GBK does not define become U+FFFD.
QString decodeAnsiBytes(const QByteArray& bytes, bool utf8);
// True when GBK holds every character of the text, so encoding loses nothing.
bool gbkHolds(const QString& text);

// A GBK file that takes new text moves to UTF-8 when GBK cannot hold the text
// or when its bytes, new text included, would read back as UTF-8.
bool needsUtf8(const QString& newText, const QByteArray& gbkBytes);
// The text of GBK bytes when it encodes back to exactly these bytes, so that
// moving them to UTF-8 loses nothing; none for bytes that are not clean GBK
// (bytes GBK does not define would become U+FFFD).
std::optional<QString> cleanGbkText(const QByteArray& bytes);

} // namespace belvor
