#pragma once

#include <QString>

#include <array>

namespace belvor {

// Every address the program shows or opens, in one place.
struct SiteEntry {
    const char* name; // UTF-8
    const char* address;
};

struct MakerInfo {
    QString webAddress;   // the maker's web site (conversion window, welcome line)
    QString mailAddress;  // the maker's e-mail address (settings dialog, welcome line)
    QString rightsNotice; // one line, the main window's rights notice
    std::array<SiteEntry, 5> downloadSites; // the links panel, entries 0 to 4
};

const MakerInfo& makerInfo();

} // namespace belvor
