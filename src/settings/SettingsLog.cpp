#include "SettingsLog.h"

namespace belvor {
// Failures are logged as info: off unless switched on, since the windows
// tell the person already.
Q_LOGGING_CATEGORY(lcSettings, "belvor.settings", QtWarningMsg)
} // namespace belvor
