#pragma once

#include <QLoggingCategory>

namespace belvor {
// belvor.sites: failures of the site list and what its window tells. Quiet unless QT_LOGGING_RULES
// switches it on.
Q_DECLARE_LOGGING_CATEGORY(lcSites)
} // namespace belvor
