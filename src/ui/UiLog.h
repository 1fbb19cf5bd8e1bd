#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.ui: failures of the desktop services (opening an address, Qt's
// Chinese words for its dialogs). Quiet unless QT_LOGGING_RULES switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
} // namespace belvor
