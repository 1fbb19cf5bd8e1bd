#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.player: what the main window's commands tell the person. Quiet unless QT_LOGGING_RULES
// switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
} // namespace belvor
