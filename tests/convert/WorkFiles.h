#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Small files of the conversion tests' work folders.
namespace workfiles {

inline void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace workfiles
