/*
 * Steps an engine from a frame ticker, shows the frames it yields and passes pointer, wheel and
 * pinch input on to it. The child EngineFrameView reports its input back to this object, and mouse
 * events on registered overlays join the same path through eventFilter(). The engine is called
 * only while the viewport is ready and an engine is set. One pointer drags at a time, held in
 * m_dragPointer from down() until up(), reset() or the loss of readiness. Standard exceptions from
 * engine calls are caught where they are made and noted in m_edgeFailures, so they do not escape
 * into Qt's event loop.
 */
#include "engine/ui/engine_viewport.h"

#include <exception>
#include <utility>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include "base/app_palette.h"
#include "base/app_text_style.h"
#include "engine/engine_viewport_rules.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_frame.h"
#include "engine/ui/engine_frame_view.h"
#include "engine/ui/frame_surface.h"

namespace {

constexpr const char* kFrameEdge = "Engine view: a frame failed";
constexpr const char* kResizeEdge = "Engine view: the engine could not be resized";
constexpr const char* kInputEdge = "Engine view: pointer input failed";
constexpr int kStatusMargin = 16;
constexpr double kStatusOpacity = 0.7;

}  // namespace

EngineViewport::EngineViewport(QWidget* parent)
    : QWidget(parent),
      m_ticker(this),
      m_view(new EngineFrameView(*this, this)),
      m_status(new QLabel(this)),
      m_pinchScrollFactor(kPinchScrollFactor) {
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setFont(AppFonts::kMedium13.applyTo(font()));
    m_status->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kStatusOpacity))));
    // The label is created after the view and lies above it; without this it would take the
    // presses meant for the view.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->surface().setFit(FrameFit::cover);
    connect(&m_ticker, &FrameTicker::frame, this, &EngineViewport::onTick);
    // Ticks arrive from construction on; onTick() ignores them until the viewport is ready and has
    // an engine.
    m_ticker.start();
}

// Left to the QWidget destructor, the child view would be deleted only after this class's own
// members are gone.
EngineViewport::~EngineViewport() {
    m_ticker.stop();
    // The view goes first: its last events (a hide, a deactivation) still reach this object's input.
    delete m_view;
    m_view = nullptr;
}

void EngineViewport::setEngine(std::shared_ptr<KessalEngine> engine) {
    m_engine = std::move(engine);
}

void EngineViewport::setReady(bool ready) {
    if (ready == m_ready) {
        return;
    }
    m_ready = ready;
    // Forgets the last tick, so the first step after a pause is not measured from a tick before
    // it.
    m_previousTick.reset();
    if (ready) {
        syncRenderSize();
    } else {
        // The engine gets no pointerUp here, as it takes no input once m_ready is false. A later
        // release of that pointer finds no drag and is ignored.
        m_dragPointer.reset();
        m_view->clearFrame();
        // Stays visible until onTick() presents a frame again.
        m_status->show();
    }
}

void EngineViewport::setBackdrop(QRgb colour) {
    m_view->surface().setBackdrop(colour);
}

void EngineViewport::setStatus(const QString& text) {
    m_status->setText(text);
    placeStatus();
}

QString EngineViewport::status() const {
    return m_status->text();
}

bool EngineViewport::hasFrame() const {
    return m_view->hasFrame();
}

void EngineViewport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    placeStatus();
    syncRenderSize();
}

void EngineViewport::addInputOverlay(QWidget* overlay) {
    // Filters go on the overlay and the descendants it has at this moment; widgets added to it
    // later are not covered, so call this once it is built.
    overlay->installEventFilter(this);
    for (QWidget* child : overlay->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool EngineViewport::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The cast and mapTo() need the watched object to be a widget somewhere below this viewport.
    const QPointF local = static_cast<QWidget*>(watched)->mapTo(this, mouse->position());
    // The frame view's rule: one pointer from the first button down to the last button up.
    if (type == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) {
        down(kMousePointerId, local);
    } else if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton) {
        move(kMousePointerId, local);
    } else if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
        up(kMousePointerId);
    }
    // The base filter does not consume the event, so the overlay's own widgets still react to the
    // mouse.
    return QWidget::eventFilter(watched, event);
}

void EngineViewport::onTick(std::chrono::microseconds elapsed) {
    if (!m_ready || !m_engine) {
        return;
    }
    const double seconds = frameStepSeconds(m_previousTick, elapsed);
    // Stored before the engine is called, so a tick that throws does not lengthen the next step.
    m_previousTick = elapsed;
    try {
        m_engine->tick(seconds);
        if (const std::optional<KessalFrame> frame = m_engine->readFrame(&m_frameBytes)) {
            const QImage image = uploadFrame(*frame);
            // A null image leaves the previous picture and the status as they are.
            if (!image.isNull()) {
                m_view->present(image);
                m_status->hide();
                emit frameShown();
            }
        }
        // Also reached when the engine had no frame to give; only an exception counts as a
        // failure.
        m_edgeFailures.succeeded(kFrameEdge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kFrameEdge, error);
    }
}

void EngineViewport::syncRenderSize() {
    const std::optional<QSize> due = renderResizeDue(m_ready, m_renderSize, QSizeF(size()), devicePixelRatioF());
    // Without an engine m_renderSize stays unchanged, so it holds only sizes meant for an engine.
    if (!due || !m_engine) {
        return;
    }
    m_renderSize = *due;
    try {
        m_engine->resize(static_cast<std::uint32_t>(due->width()), static_cast<std::uint32_t>(due->height()));
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kResizeEdge, error);
    }
}

void EngineViewport::placeStatus() {
    m_status->setGeometry(rect().adjusted(kStatusMargin, kStatusMargin, -kStatusMargin, -kStatusMargin));
}

bool EngineViewport::takesInput() const {
    return m_ready && m_engine;
}

void EngineViewport::down(int pointerId, QPointF local) {
    // A second finger, or the mouse during a touch drag, is ignored until the first pointer is
    // released.
    if (!takesInput() || m_dragPointer) {
        return;
    }
    // Set before the engine call, so even if pointerDown() throws, the release still leads to
    // pointerUp().
    m_dragPointer = pointerId;
    try {
        const QPointF point = enginePointerPoint(local, m_pointerInDevicePixels, devicePixelRatioF());
        m_engine->pointerDown(point.x(), point.y());
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kInputEdge, error);
    }
}

void EngineViewport::move(int pointerId, QPointF local) {
    // An empty m_dragPointer differs from every id, so moves without a drag stop here too.
    if (!takesInput() || m_dragPointer != pointerId) {
        return;
    }
    try {
        const QPointF point = enginePointerPoint(local, m_pointerInDevicePixels, devicePixelRatioF());
        m_engine->pointerMove(point.x(), point.y());
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kInputEdge, error);
    }
}

void EngineViewport::up(int pointerId) {
    if (m_dragPointer != pointerId) {
        return;
    }
    reset();
}

void EngineViewport::wheel(double dy) {
    if (!takesInput() || !m_wheelScrolls) {
        return;
    }
    try {
        m_engine->scroll(dy);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kInputEdge, error);
    }
}

// A pinch reaches the engine through the same scroll() as the wheel, but m_wheelScrolls does not
// hold it back.
void EngineViewport::pinchUpdate(double scale) {
    const std::optional<double> delta = pinchScroll(scale, m_pinchScrollFactor);
    if (!takesInput() || !delta) {
        return;
    }
    try {
        m_engine->scroll(*delta);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kInputEdge, error);
    }
}

// Shared by a normal release and by the view's hide, leave, deactivation and touch cancel. Several
// of these may follow each other; only the first finds a drag, so the engine gets one pointerUp().
void EngineViewport::reset() {
    if (!m_dragPointer) {
        return;
    }
    // Cleared before the engine is called, so the next down() is accepted even if pointerUp()
    // throws.
    m_dragPointer.reset();
    if (!takesInput()) {
        return;
    }
    try {
        m_engine->pointerUp();
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kInputEdge, error);
    }
}

#include "moc_engine_viewport.cpp"
