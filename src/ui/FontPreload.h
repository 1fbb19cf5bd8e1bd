#pragma once

#include <thread>

namespace belvor {

// Fontconfig reads its configuration (dozens of XML files) and font caches the
// first time the program lays out text, which the first window needs at once.
// Made before the application object, this reads them on another core while
// Qt connects to the display; wait() before the first text.
class FontPreload {
public:
    FontPreload();
    void wait();

private:
    std::jthread m_reading;
};

} // namespace belvor
