#pragma once

#include "Failure.h"
#include "ServiceSlot.h"

#include <QString>

namespace belvor {

// The 转换为Wav action in the context menu of MP3 files. It is written for the
// file managers that take per-type actions from the user's data folder
// ($XDG_DATA_HOME, default ~/.local/share): a Dolphin service menu, a Nemo
// action, a GNOME Files script and a FileManager-Actions entry (Caja and its
// kin); and for Thunar one action in its shared file
// $XDG_CONFIG_HOME/Thunar/uca.xml, whose other bytes stay as they were.
// Nemo, GNOME Files and Thunar start the program once for a selection, with
// the chosen files as its arguments; Dolphin and Caja start it once for each
// file. Entries written by earlier versions (one file a start) are taken
// for this program's own and written anew.
// Never an "Open With" association, and mimeapps.list is never touched: the
// program that opens MP3 files on a double-click stays what it was.
class FileTypeEntry {
public:
    virtual ~FileTypeEntry() = default;

    // The MIME type of "*.mp3" files; "audio/mpeg" when the MIME database
    // knows none.
    virtual QString typeName() const = 0;
    // Writes (or writes again) every entry for files of `typeName`, each
    // starting `programPath`. A file of the same name that this program did
    // not write is left alone, and so is an entry whose file manager cannot
    // start `programPath`. Fails with one failure for each entry that could
    // not be written, the entry's file its path.
    virtual Result install(const QString& typeName, const QString& programPath) = 0;
    // Removes what install wrote, and the folders it had to make for it
    // (when they are empty again); nothing else. Fails with one failure for
    // each file written here that could not be removed.
    virtual Result remove() = 0;
};

// The entries in use: the file managers' ones unless a test has set a stand-in.
ServiceSlot<FileTypeEntry>& fileTypeEntry();

} // namespace belvor
