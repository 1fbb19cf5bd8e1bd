#pragma once

#include <QString>

namespace belvor {

// The folder the open dialog starts in: the folder of the last file opened,
// kept across runs in the file LastFolder.txt of the settings folder (beside
// Bvr.ini, which stays as the old program knows it; UTF-8, so any folder
// name fits). No settings folder keeps nothing.
namespace lastfolder {

// The kept folder, or the home folder when none is kept or the kept one no
// longer exists.
QString startFolder(const QString& settingsDir);

// Keeps the folder of `file` for the next open dialog, this run or a later
// one. A failed write is logged and otherwise ignored: the dialog then
// starts where it did before.
void remember(const QString& settingsDir, const QString& file);

} // namespace lastfolder
} // namespace belvor
