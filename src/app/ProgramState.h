#pragma once

#include <QString>

namespace belvor {

// The values that several windows share for the life of the process.
// Texts start empty, integers at 0; only the settings file persists any of it.
struct ProgramState {
    QString AppDir; // program folder, always ending in "/"
    // Folder of Bvr.ini and NetMp3.list, ending in "/": AppDir, or the
    // user's own for an installed program (SettingsFolder.h).
    QString SettingsDir;
    QString IniPath;    // SettingsDir + "Bvr.ini"
    QString CommandArg; // first the rebuilt command line, then the extracted argument
    QString OutputDir;  // CtoMenu: folder for context-menu conversions
    qint32 JumpFrames = 0;
    qint32 NoTipsAtStart = 0;
    QString TargetPath; // WAV target of the current conversion
    QString SourcePath; // MP3 source of a context-menu conversion
    QString StereoText; // "Yes" or "No"

    // Parameters of one settings-file read or write, filled by the caller.
    QString IniSection;
    QString IniKey;
    QString IniDefault;
    QString IniBuffer;
    qint32 IniBufferSize = 0;
    QString IniValue;
};

// The one process-wide record. Tests may reset it with `programState() = {}`.
ProgramState& programState();

} // namespace belvor
