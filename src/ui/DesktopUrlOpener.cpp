#include "DesktopUrlOpener.h"

#include "UiLog.h"

#include <QDesktopServices>

namespace belvor {

void DesktopUrlOpener::open(const QUrl& url) {
    // Like the old program, the window says nothing when the desktop has no
    // program for the address; the log does.
    if (!QDesktopServices::openUrl(url))
        qCInfo(lcUi) << "the desktop did not open" << url.toString().left(200);
}

} // namespace belvor
