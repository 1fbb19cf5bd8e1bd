#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Rewrites the Xing/Info tag that lame wrote into a file's first frame.
// `edit` holds blank-separated fields: "frames=N" (the frame count, any
// 32-bit value; "frames=none" drops the field and its flag, as in a tag
// written without a count), "delay=N" and "padding=N" (the LAME tag's 12-bit
// encoder delay and padding).
inline bool editTag(const QString& path, const QString& edit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    qsizetype tag = bytes.indexOf("Xing");
    if (tag < 0 || tag > 40)
        tag = bytes.indexOf("Info");
    if (tag < 0 || tag > 40)
        return false;
    for (const QString& field : edit.split(' ', Qt::SkipEmptyParts)) {
        const QString name = field.section('=', 0, 0);
        const QString value = field.section('=', 1);
        bool ok = false;
        const quint32 number = value.toUInt(&ok, 0);
        const quint32 flags = qFromBigEndian<quint32>(bytes.constData() + tag + 4);
        if (name == "frames" && value == "none") {
            qToBigEndian(flags & ~1u, bytes.data() + tag + 4);
            bytes.remove(tag + 8, 4);
            bytes.insert(tag + 152, QByteArray(4, '\0')); // where the LAME tag ends
        } else if (name == "frames" && ok && (flags & 1)) {
            qToBigEndian(number, bytes.data() + tag + 8);
        } else if ((name == "delay" || name == "padding") && ok && number < 4096) {
            const qsizetype lame = bytes.indexOf("LAME", tag);
            if (lame < 0 || lame > tag + 130)
                return false;
            auto* at = reinterpret_cast<uchar*>(bytes.data() + lame + 21);
            quint32 both = (quint32(at[0]) << 16) | (quint32(at[1]) << 8) | at[2];
            both = name == "delay" ? (both & 0xfff) | (number << 12) : (both & ~0xfffu) | number;
            at[0] = uchar(both >> 16);
            at[1] = uchar(both >> 8);
            at[2] = uchar(both);
        } else {
            return false;
        }
    }
    return file.seek(0) && file.write(bytes) == bytes.size();
}
