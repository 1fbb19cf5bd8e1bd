#include "OwnWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>

namespace belvor {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds the two states to the window's _NET_WM_STATE, keeping those there;
// Qt merges its own into the same property when it maps the window.
void addSkipStates(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    QList<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states = QList<xcb_atom_t>(values, values + reply->value_len);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t skip = atom(connection, name);
        if (skip != XCB_ATOM_NONE && !states.contains(skip))
            states.append(skip);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.constData());
    xcb_flush(connection);
}

class OffTaskbar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent before the window is mapped, each time it is shown.
        if (event->type() == QEvent::Show) {
            // The offscreen platform answers as X11 too, without a connection.
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            auto* window = static_cast<QWidget*>(watched);
            if (x11 && x11->connection() && QGuiApplication::platformName() == u"xcb" &&
                window->isWindow())
                addSkipStates(x11->connection(), static_cast<xcb_window_t>(window->winId()));
        }
        return QObject::eventFilter(watched, event);
    }
};

// The frame the window manager gave the last window placed this way; the
// settings dialog's, in this program.
QMargins& lastFrame() {
    static QMargins frame;
    return frame;
}

// Places the window again when its first moves show that the window manager
// framed it otherwise than guessed. Gone after that, or after a while.
class PlaceOnceFramed : public QObject {
public:
    PlaceOnceFramed(QWidget* window, const QWidget* owner)
        : QObject(window), m_window(window), m_owner(owner) {
        m_since.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Move)
            return QObject::eventFilter(watched, event);
        const QMargins frame =
            m_window->windowHandle() ? m_window->windowHandle()->frameMargins() : QMargins();
        if (m_since.elapsed() > kSettleMs) {
            deleteLater();
        } else if (frame != lastFrame() && m_owner) {
            lastFrame() = frame;
            m_window->move(centredFramePosition(m_owner->frameGeometry(), m_window->size(), frame));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr qint64 kSettleMs = 2000;
    QWidget* m_window;
    QPointer<const QWidget> m_owner;
    QElapsedTimer m_since;
};

} // namespace

void keepOffTaskbar(QWidget* window) {
    window->installEventFilter(new OffTaskbar(window));
}

QPoint centredFramePosition(const QRect& owner, QSize size, const QMargins& frame) {
    const QSize framed = size.grownBy(frame);
    return {owner.left() + (owner.width() - framed.width()) / 2,
            owner.top() + (owner.height() - framed.height()) / 2};
}

void showCentredOn(QWidget* window, const QWidget* owner) {
    if (!owner) {
        window->show();
        return;
    }
    window->move(centredFramePosition(owner->frameGeometry(), window->size(), lastFrame()));
    window->installEventFilter(new PlaceOnceFramed(window, owner));
    window->show();
}

} // namespace belvor
