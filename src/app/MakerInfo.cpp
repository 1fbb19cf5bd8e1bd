#include "MakerInfo.h"

namespace belvor {

// Real, public sites about free and legal MP3 music and the audio tools the
// program is built on.
const MakerInfo& makerInfo() {
    static const MakerInfo info{
        QStringLiteral("https://www.mpg123.de/"),
        QStringLiteral("mpg123-users@lists.sourceforge.net"),
        QStringLiteral("Belvor 1.10 - free software, decoding by libmpg123"),
        {{
            {"LAME MP3", "https://lame.sourceforge.io/"},
            {"SoX", "https://sox.sourceforge.net/"},
            {"mpg123", "https://www.mpg123.de/"},
            {"Audacity", "https://www.audacityteam.org/"},
            {"Free Music Archive", "https://freemusicarchive.org/"},
        }},
    };
    return info;
}

} // namespace belvor
