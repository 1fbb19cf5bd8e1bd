#include "MakerInfo.h"

namespace belvor {

// Real, public sites about the free audio tools that the program is built on
// and works beside. Belvor keeps no mailbox of its own: the mail address is
// in the domain reserved for examples (RFC 2606), so no mail written from the
// settings dialog reaches a stranger or a third party's list.
const MakerInfo& makerInfo() {
    static const MakerInfo info{
        QStringLiteral("https://www.mpg123.de/"),
        QStringLiteral("belvor@example.org"),
        QStringLiteral("© Belvor 1.10 · decoding by libmpg123"),
        {{
            {"LAME MP3", "https://lame.sourceforge.io/"},
            {"SoX", "https://sox.sourceforge.net/"},
            // The program's own home: its decoder, libmpg123.
            {"mpg123", "https://www.mpg123.de/"},
            {"Audacity", "https://www.audacityteam.org/"},
            {"FFmpeg", "https://ffmpeg.org/"},
        }},
    };
    return info;
}

} // namespace belvor
