#pragma once

#include "Failure.h"

#include <QString>

namespace belvor {

// Where Bvr.ini and NetMp3.list live. Beside the program when the user who
// runs it can write the program folder (a folder the user unpacked, as the
// old program's was); for an installed program, whose folder belongs to the
// system, in the user's own folder $XDG_CONFIG_HOME/belvor/ (default
// ~/.config/belvor/). The argument rules never use this folder: they use the
// program's real path.
struct SettingsEnvironment {
    QString configHome; // $XDG_CONFIG_HOME; only an absolute path counts
    QString home;       // $HOME

    static SettingsEnvironment current();
};

// The folder, ending in "/", for a program in `appDir` (ending in "/").
// Without a usable XDG_CONFIG_HOME or HOME it is the program folder.
QString settingsFolderFor(const QString& appDir, bool appDirWritable,
                          const SettingsEnvironment& environment);

// True when the user running this process may write files into `folder`.
bool writableByUser(const QString& folder);

// The file `name` that the program in `appDir` ships for its users: beside
// the program (an unpacked folder, as the old program's), else in
// ../share/belvor/ (an installed program). Empty when it ships none.
QString shippedFile(const QString& appDir, const QString& name);

// Makes `folder` ready for use: created when missing, and given a copy of
// each file the program in `appDir` ships (NetMp3.list, Bvr.ini) that it has
// not got yet, writable by the user. Files already there, such as the old
// program's GBK ones, are never touched. Fails with the first step that
// failed (FolderNotCreated for the folder, or a copy's failure).
Result prepareSettingsFolder(const QString& folder, const QString& appDir);

// The three above for the running program and user: the folder, ready.
QString settingsFolder(const QString& appDir,
                       const SettingsEnvironment& environment = SettingsEnvironment::current());

} // namespace belvor
