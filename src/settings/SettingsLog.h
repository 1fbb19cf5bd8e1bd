#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.settings: what the settings dialog tells the person. Quiet unless QT_LOGGING_RULES
// switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
} // namespace belvor
