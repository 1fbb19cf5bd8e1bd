#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.mpris: whether the media controls are on the session bus. Quiet
// unless QT_LOGGING_RULES switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcMpris)
} // namespace belvor
