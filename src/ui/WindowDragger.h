#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace belvor {

// One drag state for the whole process, shared by every borderless window.
// DragX, DragY are twips (15 to the pixel) on the pressed surface.
struct DragState {
    qint32 DragX = 0;
    qint32 DragY = 0;
    qint32 Dragging = 0;
};
DragState& dragState();

// Makes `surface` a drag surface of its window: a press (any button) starts a
// drag, a pointer move moves the window while dragging, a release ends it.
// `afterMove` runs after the drag step on every pointer move over the surface.
void makeDragSurface(QWidget* surface, std::function<void()> afterMove = {});

} // namespace belvor
