/*
 * Ends the process, or runs a handler that tests set instead and returns.
 */
#include "EndProgram.h"

#include <cstdio>
#include <unistd.h>

namespace belvor {

namespace {
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProgram() {
    if (auto& h = handler()) {
        h();
        return;
    }
    // _exit flushes no stdio streams, so every stream is flushed here first.
    std::fflush(nullptr);
    ::_exit(0);
}

void setEndProgramHandler(std::function<void()> h) {
    handler() = std::move(h);
}

} // namespace belvor
