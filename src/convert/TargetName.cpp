#include "TargetName.h"

#include <QDir>
#include <QFileInfo>

namespace belvor {

namespace {

bool isHiddenName(const QString& name) {
    return name.startsWith(u'.');
}

// Whether a folder lookup by this name finds anything: a visible entry of
// that name, or for "folder/" a folder that lists at least one visible entry.
bool namesVisibleEntry(const QString& path) {
    if (path.endsWith(u'/')) {
        // Without QDir::Hidden the listing leaves out names beginning with ".".
        const QDir dir(path);
        return dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    const QFileInfo info(path);
    return info.exists() && !isHiddenName(info.fileName());
}

} // namespace

std::optional<QString> targetName(const QString& sourcePath, QString& outputDir) {
    std::optional<QString> defaultName;
    if (sourcePath.size() >= 4)
        defaultName = sourcePath.chopped(4) + QStringLiteral("Wav");

    const bool unset = outputDir.size() < 2 && outputDir != QStringLiteral("/");
    if (unset || !namesVisibleEntry(outputDir))
        return defaultName;

    if (!outputDir.endsWith(u'/'))
        outputDir += u'/';
    const QFileInfo source(sourcePath);
    const QString listed = source.fileName();
    if (!source.isFile() || isHiddenName(listed) || listed.size() < 4)
        return std::nullopt;
    return outputDir + listed.chopped(4) + QStringLiteral(".Wav");
}

} // namespace belvor
