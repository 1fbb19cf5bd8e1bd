#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The list file on disk, written and read as bytes. GBK bytes come from the
// system's iconv, not from the program's own converter.
namespace listfiles {

inline QByteArray gbk(const QString& text) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-t"), QStringLiteral("GBK")});
    if (!iconv.waitForStarted())
        return {};
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    return iconv.readAllStandardOutput();
}

// Values joined into lines, each ended by CR LF.
inline QByteArray crlfLines(const QList<QByteArray>& values) {
    QByteArray out;
    for (const QByteArray& v : values)
        out += v + "\r\n";
    return out;
}

// A fresh folder for one test, and the list file's place in it.
struct ListFolder {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("NetMp3.list"));
};

[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

} // namespace listfiles
