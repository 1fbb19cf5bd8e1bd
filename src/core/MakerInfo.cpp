#include "MakerInfo.h"

namespace belvor {

// The maker's own addresses lie in the domain reserved for examples
// (RFC 2606), as the package's id does, until the project has a site of its
// own: no visit or mail reaches a stranger, nor passes a third party's site
// off as the maker's. The download links are real, public sites of the free
// audio tools that the program is built on and works beside, under their
// own names.
const MakerInfo& makerInfo() {
    static const MakerInfo info{
        QStringLiteral("https://belvor.example.org/"),
        QStringLiteral("belvor@example.org"),
        QStringLiteral("© Belvor 1.10 · decoding by libmpg123"),
        {{
            {"LAME MP3", "https://lame.sourceforge.io/"},
            {"SoX", "https://sox.sourceforge.net/"},
            // The home of its decoder, libmpg123.
            {"mpg123", "https://www.mpg123.de/"},
            {"Audacity", "https://www.audacityteam.org/"},
            {"FFmpeg", "https://ffmpeg.org/"},
        }},
    };
    return info;
}

} // namespace belvor
