#include "SettingsFolder.h"

#include "PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace belvor {

SettingsEnvironment SettingsEnvironment::current() {
    return {qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME")};
}

QString settingsFolderFor(const QString& appDir, bool appDirWritable,
                          const SettingsEnvironment& environment) {
    if (appDirWritable)
        return appDir;
    QString configHome;
    if (QDir::isAbsolutePath(environment.configHome))
        configHome = environment.configHome;
    else if (QDir::isAbsolutePath(environment.home))
        configHome = environment.home + QStringLiteral("/.config");
    else
        return appDir;
    return QDir::cleanPath(configHome + QStringLiteral("/belvor")) + u'/';
}

// access() asks the kernel about this user, ACLs and read-only mounts
// included, where the permission bits alone would not tell.
bool writableByUser(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString shippedFile(const QString& appDir, const QString& name) {
    QString beside = appDir + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("../share/belvor/") + name);
    return QFileInfo::exists(installed) ? installed : QString();
}

Result prepareSettingsFolder(const QString& folder, const QString& appDir) {
    if (!QDir().mkpath(folder))
        return Failure::folderNotCreated(folder, errno);
    for (const QString& name : {QStringLiteral("NetMp3.list"), QStringLiteral("Bvr.ini")}) {
        const QFileInfo own(folder + name);
        if (own.exists() || own.isSymLink())
            continue;
        const QString shipped = shippedFile(appDir, name);
        if (shipped.isEmpty())
            continue;
        // QFile::copy never replaces a file that appeared meanwhile.
        QFile source(shipped);
        if (!source.copy(own.filePath()))
            return Failure::fromWriteError(source, own.filePath(), errno);
        // The user's own copy, whatever the shipped file's mode: the program
        // saves into it.
        QFile::setPermissions(own.filePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther);
    }
    return {};
}

QString settingsFolder(const QString& appDir, const SettingsEnvironment& environment) {
    QString folder = settingsFolderFor(appDir, writableByUser(appDir), environment);
    // Not told at start: the first read or save there tells what is wrong.
    if (const Result prepared = prepareSettingsFolder(folder, appDir); !prepared)
        qCInfo(lcPlatform) << "settings folder not prepared:" << prepared.failure();
    return folder;
}

} // namespace belvor
