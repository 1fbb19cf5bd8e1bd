#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.core: failures of the settings file. Quiet unless QT_LOGGING_RULES switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
} // namespace belvor
