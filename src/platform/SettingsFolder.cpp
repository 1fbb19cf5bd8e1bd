#include "SettingsFolder.h"

#include "PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace belvor {

namespace {

const QString kSiteList = QStringLiteral("NetMp3.list");

} // namespace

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

QString shippedSiteList(const QString& appDir) {
    return QDir::cleanPath(appDir + QStringLiteral("../share/belvor/") + kSiteList);
}

Result prepareSettingsFolder(const QString& folder, const QString& shippedList) {
    if (!QDir().mkpath(folder))
        return Failure::folderNotCreated(folder, errno);
    const QFileInfo list(folder + kSiteList);
    QFile shipped(shippedList);
    if (!list.exists() && !list.isSymLink() && shipped.exists() && !shipped.copy(list.filePath()))
        return Failure::fromWriteError(shipped, list.filePath(), errno);
    return {};
}

QString settingsFolder(const QString& appDir, const SettingsEnvironment& environment) {
    const QString folder = settingsFolderFor(appDir, writableByUser(appDir), environment);
    // Not told at start: the first read or save there tells what is wrong.
    if (const Result prepared = prepareSettingsFolder(folder, shippedSiteList(appDir)); !prepared)
        qCInfo(lcPlatform) << "settings folder not prepared:" << prepared.failure();
    return folder;
}

} // namespace belvor
