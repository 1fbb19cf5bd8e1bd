#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.platform: failures of the program's own files, the settings folder,
// the file-type entries and the address opener. Quiet unless QT_LOGGING_RULES
// switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
} // namespace belvor
