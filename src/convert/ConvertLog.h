#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.convert: what the conversion window tells the person. Quiet unless QT_LOGGING_RULES
// switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcConvert)
} // namespace belvor
