/*
 * Turns Qt's mouse, touch, wheel and pinch events into calls on the EnginePointerInput given at
 * construction, and shows images on a frame surface that fills the widget. event() takes touches,
 * gestures and the events that end input early, and leaves the rest to QWidget, which calls the
 * mouse and wheel handlers. Pinches arrive either as recognised gestures or as native touchpad
 * gestures, and both become the same start, update and end calls. The input is held by reference
 * and must outlive the view, since even a late hide calls reset() on it.
 */
#include "engine/ui/engine_frame_view.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QTouchEvent>
#include <QWheelEvent>

#include "engine/ui/engine_pointer_input.h"
#include "engine/ui/frame_surface.h"

namespace {

constexpr double kAngleUnitsPerNotch = 120;
constexpr double kWheelPixelsPerNotch = 3 * 20;

}  // namespace

EngineFrameView::EngineFrameView(EnginePointerInput& input, QWidget* parent)
    : QWidget(parent), m_input(input), m_surface(FrameSurface::create(this)) {
    // Without this attribute Qt sends the widget no touch events, only mouse events made from
    // them.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt skips erasing the background before a paint, since the surface covers the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    m_surface->widget()->setGeometry(rect());
}

void EngineFrameView::present(const QImage& image) {
    m_surface->present(image);
}

void EngineFrameView::clearFrame() {
    m_surface->clear();
}

bool EngineFrameView::hasFrame() const {
    return m_surface->hasFrame();
}

double EngineFrameView::wheelStepPixels(QPoint pixelDelta, QPoint angleDelta) {
    // Qt's deltas are positive away from the user.
    if (!pixelDelta.isNull()) {
        return -pixelDelta.y();
    }
    // One notch toward the user has an angle delta of -120: 120 / 120 * 60 gives 60 pixels. A
    // finer step of 30 away from the user gives -15.
    return -angleDelta.y() / kAngleUnitsPerNotch * kWheelPixelsPerNotch;
}

void EngineFrameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_surface->widget()->setGeometry(rect());
}

void EngineFrameView::mousePressEvent(QMouseEvent* event) {
    // One pointer for the mouse, from its first button down to its last button up.
    if (event->buttons() == event->button()) {
        m_input.down(EnginePointerInput::kMousePointerId, event->position());
    }
    event->accept();
}

void EngineFrameView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {
        m_input.move(EnginePointerInput::kMousePointerId, event->position());
    }
    event->accept();
}

void EngineFrameView::mouseReleaseEvent(QMouseEvent* event) {
    // On a release, buttons() no longer holds the released button, so it is empty only for the
    // last one. Letting go of one of two held buttons keeps the pointer down.
    if (event->buttons() == Qt::NoButton) {
        m_input.up(EnginePointerInput::kMousePointerId);
    }
    event->accept();
}

void EngineFrameView::wheelEvent(QWheelEvent* event) {
    m_input.wheel(wheelStepPixels(event->pixelDelta(), event->angleDelta()));
    event->accept();
}

void EngineFrameView::touch(QTouchEvent* event) {
    for (const QEventPoint& point : event->points()) {
        switch (point.state()) {
            case QEventPoint::Pressed:
                m_input.down(point.id(), point.position());
                break;
            case QEventPoint::Updated:
                m_input.move(point.id(), point.position());
                break;
            case QEventPoint::Released:
                m_input.up(point.id());
                break;
            // Points that have not moved since the last event need no call.
            default:
                break;
        }
    }
    // Qt sends the later updates of a touch sequence only if its begin was accepted.
    event->accept();
}

bool EngineFrameView::gesture(QGestureEvent* event) {
    auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture));
    // The event may carry other gestures only; false lets event() pass it on to QWidget.
    if (pinch == nullptr) {
        return false;
    }
    switch (pinch->state()) {
        case Qt::GestureStarted:
            m_input.pinchStart();
            // The starting event already has a scale of its own, which would be lost until the
            // next update.
            m_input.pinchUpdate(pinch->totalScaleFactor());
            break;
        case Qt::GestureUpdated:
            m_input.pinchUpdate(pinch->totalScaleFactor());
            break;
        // Finished and cancelled pinches end alike.
        default:
            m_input.pinchEnd();
            break;
    }
    event->accept(pinch);
    return true;
}

bool EngineFrameView::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
        case Qt::BeginNativeGesture:
            // Begin does not say which gesture follows, so the pinch starts only at the first zoom
            // event; a rotation alone never starts one.
            m_nativePinchActive = false;
            return true;
        case Qt::ZoomNativeGesture:
            // Each event carries the scale change since the previous one.
            if (!m_nativePinchActive) {
                m_nativePinchActive = true;
                m_nativePinchScale = 1;
                m_input.pinchStart();
            }
            // Two events of 0.1 each give 1.1 and then 1.21, the scale since the start that
            // pinchUpdate() expects.
            m_nativePinchScale *= 1 + event->value();
            m_input.pinchUpdate(m_nativePinchScale);
            return true;
        case Qt::EndNativeGesture:
            if (m_nativePinchActive) {
                m_nativePinchActive = false;
                m_input.pinchEnd();
            }
            return true;
        default:
            return false;
    }
}

bool EngineFrameView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            touch(static_cast<QTouchEvent*>(event));
            return true;
        case QEvent::TouchCancel:
            // A cancelled sequence brings no release for its single points, so all are forgotten
            // at once.
            m_input.reset();
            event->accept();
            return true;
        case QEvent::Gesture:
            if (gesture(static_cast<QGestureEvent*>(event))) {
                return true;
            }
            break;
        case QEvent::NativeGesture:
            if (nativeGesture(static_cast<QNativeGestureEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        // The window lost the pointer or the focus, or the viewport went out of sight: releases may never come.
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            m_input.reset();
            break;
        case QEvent::Leave:
            // While a button is held Qt keeps sending moves to this widget, so a drag may run past
            // the edge and is not cut off here.
            if (QGuiApplication::mouseButtons() == Qt::NoButton) {
                m_input.reset();
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

#include "moc_engine_frame_view.cpp"
