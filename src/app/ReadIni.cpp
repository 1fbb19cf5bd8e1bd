#include "ReadIni.h"

#include "NumericReading.h"
#include "ProfileFile.h"

namespace belvor {

namespace {

void readNumber(ProgramState& state, const QString& key, qint32& field) {
    state.IniKey = key;
    ReadINI(state);
    if (const std::optional<qint32> number = numericReading(state.IniBuffer))
        field = *number;
}

} // namespace

void ReadINI(ProgramState& state) {
    // Each read ends the value with a NUL, so nothing of an earlier value
    // left in the buffer can show through; the buffer holds just the value.
    state.IniBuffer = profile::readString(state.IniPath, state.IniSection, state.IniKey,
                                          state.IniDefault, qMax(0, state.IniBufferSize - 1));
}

void readStartupSettings(ProgramState& state) {
    state.IniSection = QStringLiteral("Setting");
    state.IniDefault = QStringLiteral(" ");
    state.IniBuffer = QString(255, u'\n');
    state.IniBufferSize = 256;

    state.IniKey = QStringLiteral("CtoMenu");
    ReadINI(state);
    state.OutputDir = state.IniBuffer;
    readNumber(state, QStringLiteral("Jump"), state.JumpFrames);
    readNumber(state, QStringLiteral("Start"), state.NoTipsAtStart);
}

} // namespace belvor
