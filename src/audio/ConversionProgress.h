#pragma once

#include <QtGlobal>

#include <algorithm>

namespace belvor {

// Callers stop the decoder as soon as a report comes within this many frames
// of their end frame.
inline constexpr qint32 conversionEndGuard = 30;

// The frame a running conversion of [start, end) may report while `written`
// is the last frame in the file: frames near the end are held back until the
// whole range is written, or the callers would stop it short. -1 when there
// is nothing to report (nothing written yet, or a range within the guard).
inline qint32 reportableFrame(qint32 written, qint32 start, qint32 end) {
    const qint32 frame = std::min(written, end - conversionEndGuard - 1);
    return frame >= start ? frame : -1;
}

} // namespace belvor
