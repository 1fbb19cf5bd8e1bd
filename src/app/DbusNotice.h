#pragma once

#include "DesktopNotice.h"

namespace belvor {

// A notification through the desktop's notification server
// (org.freedesktop.Notifications on the session bus). Nothing when no
// server answers: no bus, or none that shows notifications.
class DbusNotice : public DesktopNotice {
public:
    void show(const QString& summary, const QString& body) override;
};

} // namespace belvor
