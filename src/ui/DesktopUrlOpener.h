#pragma once

#include "UrlOpener.h"

namespace belvor {

// Opens addresses with the desktop's browser or mail program
// (QDesktopServices, which starts no shell: it hands the address to xdg-open
// as one argument). Callers pass only addresses that openableAddress() let
// through, within MaxAddressBytes, the most one argument can carry.
class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace belvor
