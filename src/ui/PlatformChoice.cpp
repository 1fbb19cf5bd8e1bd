/*
 * Decides purely from the given environment values, without touching the display.
 */
#include "PlatformChoice.h"

namespace belvor {

QByteArray chosenPlatform(const QProcessEnvironment& environment) {
    const auto isSet = [&](const char* name) {
        return !environment.value(QString::fromLatin1(name)).isEmpty();
    };
    if (isSet("QT_QPA_PLATFORM"))
        return {};
    const bool waylandSession =
        isSet("WAYLAND_DISPLAY") ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE"))
                .compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
    if (!waylandSession)
        return {};
    // Example: WAYLAND_DISPLAY and DISPLAY both set gives "xcb"; only WAYLAND_DISPLAY gives
    // "wayland". An empty variable counts as unset, and the session type matches in any case.
    return isSet("DISPLAY") ? QByteArrayLiteral("xcb") : QByteArrayLiteral("wayland");
}

} // namespace belvor
