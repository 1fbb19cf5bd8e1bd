#include "FontPreload.h"

#include <fontconfig/fontconfig.h>

namespace belvor {

// Fontconfig keeps the configuration it loads for the whole process, where
// Qt's font database finds it.
FontPreload::FontPreload() : m_reading([] { FcInit(); }) {
}

void FontPreload::wait() {
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace belvor
