#pragma once

#include "ProgramState.h"

namespace belvor {

// One read of the settings file with the request fields of `state`
// (IniPath, IniSection, IniKey, IniDefault, IniBufferSize). IniBuffer receives
// the value: the text the buffer holds before its NUL, at most
// IniBufferSize - 1 bytes in the file's encoding, never cut inside a
// character. A missing key gives IniDefault with its trailing blanks dropped,
// as Windows gives it.
void ReadINI(ProgramState& state = programState());

// Start-up's settings: CtoMenu into OutputDir, Jump into JumpFrames, Start
// into NoTipsAtStart, in that order, with IniPath already set. A number out
// of the 32-bit range leaves its field as it was.
void readStartupSettings(ProgramState& state = programState());

} // namespace belvor
