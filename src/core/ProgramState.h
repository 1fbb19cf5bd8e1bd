#pragma once

#include <QString>
#include <QStringList>

namespace belvor {

// The values that several windows share for the life of the process. The
// program owns one and hands it to the windows that need it. Texts start
// empty, integers at 0; only the settings file persists any of it.
struct ProgramState {
    QString AppDir; // program folder, always ending in "/"
    // Folder of Bvr.ini and NetMp3.list, ending in "/": AppDir, or the
    // user's own for an installed program (SettingsFolder.h).
    QString SettingsDir;
    QString IniPath;    // SettingsDir + "Bvr.ini"
    QString CommandArg; // the argument cut from the command line (CommandLine.h)
    // The files this start converts, in order: CommandArg alone, or the
    // arguments of a start handed a selection; empty when the main window opens.
    QStringList ConversionFiles;
    QString OutputDir; // CtoMenu: folder for context-menu conversions
    qint32 JumpFrames = 0;
    qint32 NoTipsAtStart = 0;
    // The main window's convert answer: the WAV target's path without ".wav".
    QString PlayerTargetStem;
    QString TargetPath; // WAV target of the conversion window's file, the whole path
    QString SourcePath; // MP3 source of a context-menu conversion
};

} // namespace belvor
