/*
 * Offers three buttons that zoom or fit the engine's view. A click looks up the engine through the
 * surrounding KessalEngineScope, calls it and records whether the call worked. The pad stores no
 * engine, so it can be built before one exists and follows the scope when that changes.
 */
#include "morvi/ui/morvi_zoom_pad.h"

#include <exception>
#include <memory>

#include <QToolButton>
#include <QVBoxLayout>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "morvi/ui/morvi_glyphs.h"
#include "morvi/ui/morvi_theme.h"
#include "widgets/glyph_icon.h"

namespace {

// Names one entry in the failure log for both zooming and fitting, so a success of either counts
// for the other too.
constexpr const char* kZoomEdge = "Feed view: the zoom pad's call failed";
constexpr int kIconSide = 20;
constexpr double kIconOpacity = 0.7;
constexpr double kButtonOpacity = 0.08;
constexpr double kButtonPressedOpacity = 0.16;

}  // namespace

MorviZoomPad::MorviZoomPad(QWidget* parent) : QWidget(parent) {
    // Each arg() fills the lowest place number still open, so the calls must keep the order %1,
    // %2, %3.
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                 "QToolButton:pressed { background: %3; }")
                      .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kButtonOpacity)))
                      .arg(AppRadii::kCorner8)
                      .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kButtonPressedOpacity))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kButtonGap);
    m_zoomIn = button(morvi_glyphs::plus(), QStringLiteral("Zoom in"));
    m_zoomOut = button(morvi_glyphs::minus(), QStringLiteral("Zoom out"));
    m_fit = button(morvi_glyphs::focus(), QStringLiteral("Fit view"));
    for (QToolButton* each : {m_zoomIn, m_zoomOut, m_fit}) {
        column->addWidget(each);
    }
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { stepZoom(true); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { stepZoom(false); });
    connect(m_fit, &QToolButton::clicked, this, &MorviZoomPad::fitView);
    // Three buttons and the two gaps between them; another button needs both factors changed. The
    // 3D view uses this size to place the pad.
    setFixedSize(kButtonSide, 3 * kButtonSide + 2 * kButtonGap);
}

// The pad owns the button. With only an icon to show, its tooltip text also serves as the name for
// assistive tools.
QToolButton* MorviZoomPad::button(const QPainterPath& glyph, const QString& tooltip) {
    auto* each = new QToolButton(this);
    each->setIcon(glyphIcon(glyph, AppColors::withAlpha(AppColors::kWhite, kIconOpacity)));
    each->setIconSize(QSize(kIconSide, kIconSide));
    each->setFixedSize(kButtonSide, kButtonSide);
    each->setToolTip(tooltip);
    each->setAccessibleName(tooltip);
    each->setCursor(Qt::PointingHandCursor);
    return each;
}

// The shared pointer keeps the engine alive for the length of the call. Without an engine the
// click does nothing and still counts as a success. Exceptions are caught here because they must
// not pass through Qt's signal delivery.
void MorviZoomPad::stepZoom(bool zoomIn) {
    try {
        if (const std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(this)) {
            engine->morviStepZoom(zoomIn);
        }
        m_edgeFailures.succeeded(kZoomEdge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kZoomEdge, error);
    }
}

// Follows the same steps as stepZoom(), with the same outcome when there is no engine.
void MorviZoomPad::fitView() {
    try {
        if (const std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(this)) {
            engine->morviFitView();
        }
        m_edgeFailures.succeeded(kZoomEdge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kZoomEdge, error);
    }
}

#include "moc_morvi_zoom_pad.cpp"
