/*
 * Runs the 3D view through its phases: starting, booting, then ready or failed. The first show
 * creates the engine and hands it to the scope and the viewport; boot() follows after a frame, and
 * finishBoot() connects the hub's lines and shows the zoom pad. From then on lines flow from the
 * hub into the engine, while each shown frame refreshes the status from the engine's counts. An
 * error in creating or booting ends in the failed phase; an error with a single line or count is
 * noted and the view carries on.
 */
#include "morvi/ui/morvi_view_3d.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "engine/engine_viewport_rules.h"
#include "engine/kessal_engine.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/kessal_engine_scope.h"
#include "morvi/morvi_hub.h"
#include "morvi/ui/morvi_theme.h"
#include "morvi/ui/morvi_zoom_pad.h"
#include "widgets/plain_label.h"
#include "widgets/widget_mounted.h"

namespace {

constexpr const char* kLineEdge = "Feed view: a line could not be handed to the engine";
constexpr const char* kCountsEdge = "Feed view: the engine's counts could not be read";
// The corner status: 8 from the left, 6 from the top, 48 kept free on the right.
constexpr int kStatusLeft = 8;
constexpr int kStatusTop = 6;
// Keeps the text clear of the zoom pad's side of the view.
constexpr int kStatusRight = 48;
constexpr int kPadInset = 8;
constexpr double kViewStatusOpacity = 0.7;
constexpr double kShadowBlur = 6;

}  // namespace

MorviView3D::MorviView3D(QWidget* parent) : QWidget(parent) {
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_viewport = new EngineViewport;
    // The scope starts without an engine; showEvent() supplies it.
    m_scope = new KessalEngineScope(nullptr, m_viewport, this);
    fill->addWidget(m_scope);
    m_viewport->setPinchScrollFactor(kPinchScrollFactor);
    m_viewport->setPointerInDevicePixels(true);
    m_viewport->setWheelScrolls(true);
    m_viewport->setBackdrop(AppColors::kMorviViewBackdrop);
    // The overlays are placed by hand, not by a layout, so they must follow the viewport's size.
    m_viewport->installEventFilter(this);

    m_cornerStatus =
        plainLabel({}, AppFonts::kRegular11, AppColors::withAlpha(AppColors::kWhite, kViewStatusOpacity), m_viewport);
    m_cornerStatus->setWordWrap(false);
    // The label covers part of the viewport, so it lets the mouse through to the scene below.
    m_cornerStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(m_cornerStatus);
    shadow->setBlurRadius(kShadowBlur);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor::fromRgba(AppColors::kBlack));
    m_cornerStatus->setGraphicsEffect(shadow);

    m_zoomPad = new MorviZoomPad(m_viewport);
    m_viewport->addInputOverlay(m_zoomPad);
    m_zoomPad->hide();

    connect(m_viewport, &EngineViewport::frameShown, this, &MorviView3D::showFrameStatus);
    // This comes last because setStatus() also places the overlays, which needs both the label and
    // the zoom pad.
    setStatus(QString::fromUtf8(kMorviViewStarting));
}

MorviView3D::~MorviView3D() {
    // The line handler uses the engine, so it is cut off before anything is taken down.
    disconnect(m_lines);
    // The viewport goes first, with its ticker and the frame on screen; then the engine.
    delete m_scope;
    m_scope = nullptr;
    m_viewport = nullptr;
    m_engine.close();
}

QString MorviView3D::status() const {
    return m_viewport->status();
}

// The flag is set before the engine is created, so a failed creation isn't tried again when the
// view is next shown.
void MorviView3D::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) {
        return;
    }
    m_placed = true;
    try {
        m_engine.create();
    } catch (const std::exception& error) {
        setStatus(QString::fromStdString(error.what()));
        setPhase(MorviView3DPhase::failed);
        return;
    }
    // The zoom pad finds its engine through the scope, so the scope needs it as well as the
    // viewport.
    m_scope->setEngine(m_engine.get());
    m_viewport->setEngine(m_engine.get());
    m_viewport->ticker().afterFrame([this] { boot(); });
}

bool MorviView3D::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        placeOverlays();
    }
    return QWidget::eventFilter(watched, event);
}

// Runs later than the show event, so it checks again that the view is still mounted, has an engine
// and hasn't begun to boot.
void MorviView3D::boot() {
    if (!widgetMounted(this) || !m_engine || m_phase != MorviView3DPhase::starting) {
        return;
    }
    const double ratio = window()->devicePixelRatioF();
    // The size comes from the whole window, not from this view. Without a usable size nothing is
    // started and the phase stays at starting.
    const std::optional<QSize> pixels = layoutRenderSize(QSizeF(window()->size()), ratio);
    if (!pixels) {
        return;
    }
    m_viewport->setRenderSize(*pixels);
    setStatus(QString::fromUtf8(kMorviViewBooting));
    setPhase(MorviView3DPhase::booting);
    // The start step holds its own copies of the size and the ratio, so it uses the values
    // measured above. The mounted check holds a QPointer, which turns null when the view is
    // deleted, so it can be asked after that.
    m_engine.boot(this, {.start =
                             [this, size = *pixels, ratio] {
                                 return m_engine->bootMorviFeedAsync(static_cast<std::uint32_t>(size.width()),
                                                                     static_cast<std::uint32_t>(size.height()), ratio);
                             },
                         .finished = [this](int code) { finishBoot(code); },
                         .failed =
                             [this](const QString& message) {
                                 setStatus(message);
                                 setPhase(MorviView3DPhase::failed);
                             },
                         .mounted = [view = QPointer<QWidget>(this)] { return widgetMounted(view); }});
}

// Zero means success; another code is turned into text by the engine and ends in the failed phase.
void MorviView3D::finishBoot(int code) {
    if (code != 0) {
        setStatus(QString::fromStdString(m_engine->bootError(code)));
        setPhase(MorviView3DPhase::failed);
        return;
    }
    // Only lines published from now on reach the engine.
    m_lines = connect(
        &MorviHub::instance(), &MorviHub::rawLine, this,
        [this](std::string_view line) {
            // The direct connection runs this inside the hub's emit, while the characters behind
            // the string_view still exist; a queued call could outlive them. Catching here keeps
            // an exception out of the hub's emit, and the next line is tried as usual.
            try {
                m_engine->morviIngestLine(std::string(line));
                m_edgeFailures.succeeded(kLineEdge);
            } catch (const std::exception& error) {
                m_edgeFailures.failed(kLineEdge, error);
            }
        },
        Qt::DirectConnection);
    m_viewport->setReady(true);
    setStatus(QString::fromUtf8(kMorviViewWaitingForFeed));
    m_zoomPad->show();
    m_zoomPad->raise();
    // The phase changes last, so listeners to phaseChanged find the lines connected, the viewport
    // ready and the pad visible.
    setPhase(MorviView3DPhase::ready);
}

// Setting the current phase again sends no signal.
void MorviView3D::setPhase(MorviView3DPhase phase) {
    if (phase == m_phase) {
        return;
    }
    m_phase = phase;
    emit phaseChanged();
}

// The text goes to the viewport, where status() reads it back, and to the visible label. A new
// text can change the label's height, so the overlays are placed again.
void MorviView3D::setStatus(const QString& text) {
    m_viewport->setStatus(text);
    m_cornerStatus->setText(text);
    placeOverlays();
}

// If reading a count throws, setStatus() isn't reached and the previous text stays.
void MorviView3D::showFrameStatus() {
    try {
        const std::int32_t events = m_engine->morviEventCount();
        setStatus(QString::fromStdString(morviViewFrameStatus(m_engine->fps(), events, m_engine->bodyCount())));
        m_edgeFailures.succeeded(kCountsEdge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kCountsEdge, error);
    }
}

void MorviView3D::placeOverlays() {
    const QRect area = m_viewport->rect();
    // A viewport 400 wide leaves 400 - 8 - 48 = 344 for the text; below 56 the result would be
    // negative, so it stops at 0.
    const int width = std::max(0, area.width() - kStatusLeft - kStatusRight);
    m_cornerStatus->setGeometry(kStatusLeft, kStatusTop, width, m_cornerStatus->sizeHint().height());
    m_cornerStatus->raise();
    // Puts the pad's right edge kPadInset from the viewport's right edge and centres it in the
    // height.
    m_zoomPad->move(area.width() - kPadInset - m_zoomPad->width(), (area.height() - m_zoomPad->height()) / 2);
    m_zoomPad->raise();
}

#include "moc_morvi_view_3d.cpp"
