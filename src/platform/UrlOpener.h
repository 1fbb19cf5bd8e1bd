#pragma once

#include "Failure.h"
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

// The longest address, in bytes as handed over (fully percent-encoded), that
// the desktop takes: the opener passes it to xdg-open as one program argument,
// and Linux refuses an argument longer than MAX_ARG_STRLEN (32 pages of
// 4 KiB: 131 072 bytes with the terminating NUL) with E2BIG.
constexpr qsizetype MaxAddressBytes = 131071;

// The address as it may be opened: http, https, ftp and mailto only; an
// address without a scheme (www.example.com) is taken as http://. A mailto
// address that asks to attach files is refused (a field named attach...,
// x-attach...), whatever separates the request (?, &, ;, ,), in any letter
// case and percent-encoded any number of times. Anything else gives an empty
// (invalid) QUrl.
QUrl openableAddress(const QString& address);

// Opens the address through urlOpener() when it is openable and not too
// long; fails with AddressRefused or AddressTooLong (longer than
// MaxAddressBytes) otherwise. Never goes through a shell.
Result openAddress(const QString& address);

} // namespace belvor
