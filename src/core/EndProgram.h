#pragma once

#include <functional>

namespace belvor {

// Ends the process at once: no window closes one by one, nothing is asked or
// saved. A WAV file being written stays valid, since its header always agrees
// with the data already written. Callers return normally after the call, so
// a test's stand-in may record the end and let the test go on.
void EndProgram();

// Tests stand in for the end of the process; an empty function restores it.
void setEndProgramHandler(std::function<void()> handler);

} // namespace belvor
