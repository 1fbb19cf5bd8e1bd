#include "MprisLog.h"

namespace belvor {
// Info level: a desktop without a session bus is no fault to report.
Q_LOGGING_CATEGORY(lcMpris, "belvor.mpris", QtWarningMsg)
} // namespace belvor
