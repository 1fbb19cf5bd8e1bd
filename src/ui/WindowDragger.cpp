#include "WindowDragger.h"

#include "Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace belvor {

namespace {

constexpr double TwipsPerPixel = kTwipsPerPixel;

// Pointer positions in twips on the surface, single precision as the
// window system's mouse events deliver them.
struct TwipsPoint {
    float x = 0;
    float y = 0;
};

TwipsPoint toTwips(const QPointF& px) {
    return {float(px.x() * TwipsPerPixel), float(px.y() * TwipsPerPixel)};
}

// A Wayland compositor gives its clients no global positions and lets no
// window move itself: it moves the window for us, for the whole of the drag.
bool compositorMovesWindows() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// Rounds to the nearest integer, halves to the even neighbour.
qint32 roundEven(float v) {
    return qint32(std::nearbyint(v));
}

class DragFilter : public QObject {
public:
    DragFilter(QWidget* surface, std::function<void()> afterMove)
        : QObject(surface), m_surface(surface), m_afterMove(std::move(afterMove)) {
        // Pointer moves without a button pressed must reach afterMove too.
        m_surface->setMouseTracking(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_surface)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (isOwnEvent(static_cast<QMouseEvent*>(event)))
                press(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            if (isOwnEvent(static_cast<QMouseEvent*>(event)))
                move(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            if (isOwnEvent(static_cast<QMouseEvent*>(event)))
                release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A child that ignores a mouse event passes it on to its parent; such an
    // event belongs to the child, not to this surface. While this surface
    // holds the pressed button every event is its own.
    bool isOwnEvent(const QMouseEvent* e) const {
        return m_holding || !m_surface->childAt(e->position().toPoint());
    }

    void press(const QMouseEvent* e) {
        const TwipsPoint p = toTwips(e->position());
        DragState& s = dragState();
        s.DragX = roundEven(p.x);
        s.DragY = roundEven(p.y);
        s.Dragging = 1;
        m_holding = true;
        if (compositorMovesWindows()) {
            QWindow* handle = m_surface->window()->windowHandle();
            // The compositor keeps the pointer until the button goes up: no
            // release reaches us, so the drag ends here.
            if (handle && handle->startSystemMove())
                release();
        }
    }

    void move(const QMouseEvent* e) {
        if (dragState().Dragging == 1) {
            QWidget* window = m_surface->window();
            const TwipsPoint p = toTwips(e->position());
            const DragState& s = dragState();
            const double left = window->x() * TwipsPerPixel - s.DragX + p.x;
            const double top = window->y() * TwipsPerPixel - s.DragY + p.y;
            window->move(int(std::lround(left / TwipsPerPixel)),
                         int(std::lround(top / TwipsPerPixel)));
        }
        if (m_afterMove)
            m_afterMove();
    }

    void release() {
        dragState().Dragging = 0;
        m_holding = false;
    }

    QWidget* m_surface = nullptr;
    std::function<void()> m_afterMove;
    bool m_holding = false;
};

} // namespace

DragState& dragState() {
    static DragState state;
    return state;
}

void makeDragSurface(QWidget* surface, std::function<void()> afterMove) {
    surface->installEventFilter(new DragFilter(surface, std::move(afterMove)));
}

} // namespace belvor
