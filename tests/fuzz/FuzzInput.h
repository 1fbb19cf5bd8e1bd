#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input put on disk under the name the
// program gives the file, and a check that ends the run loudly, so the fuzzer
// and the replay test both see a broken promise as a crash.
namespace fuzzinput {

// Writes the input to `fileName` in a folder kept for the whole process and
// returns its path. Aborts when the disk refuses.
QString writeInput(const QString& fileName, const uint8_t* data, size_t size);

// Aborts with `what` when `holds` is false.
void check(bool holds, const char* what);

} // namespace fuzzinput

// Each target's entry, called by libFuzzer or by the replay main().
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
