#include "DesktopUrlOpener.h"

#include <QDesktopServices>

namespace belvor {

void DesktopUrlOpener::open(const QUrl& url) {
    // The result is not examined: the old program did not report it either.
    QDesktopServices::openUrl(url);
}

} // namespace belvor
