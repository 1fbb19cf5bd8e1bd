/*
 * Hands out one shared ProgramState, built on the first call and kept until the process exits.
 */
#include "ProgramState.h"

namespace belvor {

ProgramState& programState() {
    static ProgramState state;
    return state;
}

} // namespace belvor
