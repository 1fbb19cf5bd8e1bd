#pragma once

#include "ServiceSlot.h"

#include <QString>
#include <QUrl>

namespace belvor {

// Hands a web or mail address to the desktop (the browser, the mail program).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

ServiceSlot<UrlOpener>& urlOpener();

// The address as it may be opened: http, https, ftp and mailto only; an
// address without a scheme (www.example.com) is taken as http://. Anything
// else gives an empty (invalid) QUrl.
QUrl openableAddress(const QString& address);

// Opens the address through urlOpener() when it is openable; false when it
// was refused. Never goes through a shell.
bool openAddress(const QString& address);

} // namespace belvor
