#pragma once

#include <QString>

namespace belvor {

// A short notice on the desktop that stays out of the way (a notification
// bubble), for news that needs no answer. Fire and forget: a desktop that
// shows none is no failure.
class DesktopNotice {
public:
    virtual ~DesktopNotice() = default;
    virtual void show(const QString& summary, const QString& body) = 0;
};

} // namespace belvor
