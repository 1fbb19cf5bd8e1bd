#include "UiLog.h"

namespace belvor {
// Failures are logged as info: off unless switched on, since the windows
// tell the person already.
Q_LOGGING_CATEGORY(lcUi, "belvor.ui", QtWarningMsg)
} // namespace belvor
