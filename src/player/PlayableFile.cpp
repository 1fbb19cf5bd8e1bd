/*
 * Turns a URL into an absolute path only when it names an existing local regular file ending in
 * mp3 or mp2.
 */
#include "PlayableFile.h"

#include <QFileInfo>

namespace belvor {

QString playableFile(const QUrl& address) {
    if (!address.isLocalFile())
        return {};
    const QFileInfo file(address.toLocalFile());
    const QString suffix = file.suffix();
    const bool mpegAudio = suffix.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0 ||
                           suffix.compare(QLatin1String("mp2"), Qt::CaseInsensitive) == 0;
    // isFile also rejects a folder or missing path whose name merely ends in a song suffix.
    return mpegAudio && file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace belvor
