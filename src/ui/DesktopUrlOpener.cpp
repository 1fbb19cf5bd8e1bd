#include "DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace belvor {

Q_LOGGING_CATEGORY(lcOpener, "belvor.opener")

void DesktopUrlOpener::open(const QUrl& url) {
    // Like the old program, the window says nothing when the desktop has no
    // program for the address; the log does.
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcOpener) << "The desktop did not open" << url.toString().left(200);
}

} // namespace belvor
