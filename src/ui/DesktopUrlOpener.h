#pragma once

#include "UrlOpener.h"

namespace belvor {

// Opens addresses with the desktop's browser or mail program
// (QDesktopServices, which starts no shell). Callers pass only addresses
// that openableAddress() let through.
class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace belvor
