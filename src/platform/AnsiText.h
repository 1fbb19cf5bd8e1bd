#pragma once

#include <QByteArray>
#include <QString>

namespace belvor {

// Text files shared with the old program (Bvr.ini, NetMp3.list) are in the
// Chinese ANSI code page, GBK. A file whose bytes are valid UTF-8 beyond plain
// ASCII is taken as UTF-8 and written back as UTF-8. Conversion goes through
// glibc's iconv, since Qt as Debian builds it has no GBK codec.
struct AnsiText {
    QString text;
    bool utf8 = false;   // the bytes were UTF-8 (and should be written as such)
};

AnsiText decodeAnsiText(const QByteArray& bytes);
// Characters that GBK cannot hold become '?'.
QByteArray encodeAnsiText(const QString& text, bool utf8);

} // namespace belvor
