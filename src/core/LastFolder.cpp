/*
 * Keeps one line of UTF-8 in LastFolder.txt: remember writes the opened file's folder through
 * QSaveFile, and startFolder reads that first line back, falling back to the home folder.
 */
#include "LastFolder.h"

#include "CoreLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace belvor::lastfolder {

namespace {

QString keptIn(const QString& settingsDir) {
    return settingsDir + QStringLiteral("LastFolder.txt");
}

} // namespace

QString startFolder(const QString& settingsDir) {
    if (!settingsDir.isEmpty()) {
        QFile file(keptIn(settingsDir));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray line = file.readLine();
            // readLine keeps the newline that remember appends; without the chop the path would
            // not name the folder.
            if (line.endsWith('\n'))
                line.chop(1);
            QString folder = QString::fromUtf8(line);
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                return folder;
        }
    }
    return QDir::homePath();
}

void remember(const QString& settingsDir, const QString& file) {
    if (settingsDir.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    QSaveFile out(keptIn(settingsDir));
    // QSaveFile replaces the old line only on commit, so a failed write keeps the previous folder.
    if (!out.open(QIODevice::WriteOnly) || out.write(folder.toUtf8() + '\n') < 0 || !out.commit())
        qCInfo(lcCore) << "last folder not kept in" << out.fileName() << ":" << out.errorString();
}

} // namespace belvor::lastfolder
