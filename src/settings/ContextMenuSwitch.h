#pragma once

#include "Failure.h"

#include <QString>

namespace belvor {

// What the settings dialog's box "加入“转换到WAV”" does on every click:
// ticked, it writes the 转换为Wav entry for the MP3 file type; in any other
// state (cleared or greyed) it removes the entry.
class ContextMenuSwitch {
public:
    // `programPath` is the program file the entry starts.
    explicit ContextMenuSwitch(QString programPath = runningProgramPath());

    // Check1_Click with the box's state (0 cleared, 1 ticked, 2 greyed).
    // Fails with one failure for each entry that could not be written or
    // removed.
    Result apply(int checkState);

    // Kv: the file-type name of the last tick; empty before the first.
    const QString& kv() const { return m_kv; }
    const QString& programPath() const { return m_programPath; }

    // The running program's folder followed by the program file "belvor".
    static QString runningProgramPath();

private:
    QString m_programPath;
    QString m_kv;
};

} // namespace belvor
