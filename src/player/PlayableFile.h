#pragma once

#include <QString>
#include <QUrl>

namespace belvor {

// The local file an address names when it is one the open command could
// choose: an existing regular file whose name ends in .mp3 or .mp2, in any
// letter case, as the open dialog's filter has it. Empty for anything else.
QString playableFile(const QUrl& address);

} // namespace belvor
