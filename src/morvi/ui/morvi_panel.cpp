/*
 * Turns the hub's states into the HUD and sends the user's actions back to the hub's receiver. A
 * state is stored and waits for the timer, then rebuild() passes it to the status line, the
 * scrubber, the canvas or its placeholder, and the console. A bind failure skips the timer and
 * rebuilds at once. Scrubbing and clearing the log change nothing in the panel itself; it redraws
 * from the states the hub reports. The widgets must all exist before the constructor's closing
 * rebuild().
 */
#include "morvi/ui/morvi_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "morvi/morvi_hub.h"
#include "morvi/morvi_painter.h"
#include "morvi/ui/morvi_canvas_view.h"
#include "morvi/ui/morvi_console_panel.h"
#include "morvi/ui/morvi_scrubber.h"
#include "morvi/ui/morvi_theme.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kPanelMargin = 12;
constexpr int kStatusLines = 2;
constexpr double kStatusOpacity = 0.6;
constexpr double kPlaceholderOpacity = 0.55;

}  // namespace

MorviPanel::MorviPanel(QWidget* parent)
    : QWidget(parent),
      m_status(plainLabel(QString::fromUtf8(kMorviStatusWaitingForUdp), AppFonts::kRegular12,
                          AppColors::withAlpha(AppColors::kWhite, kStatusOpacity), this)),
      m_scrubber(new MorviScrubber(this)),
      m_console(new MorviConsolePanel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPanelMargin / 2);
    // Measured in the label's own text style, so the height limit fits kStatusLines lines of that
    // font and not of the panel's default one.
    const QFontMetrics status(AppFonts::kRegular12.applyTo(font()));
    m_status->setMaximumHeight(kStatusLines * status.lineSpacing());
    m_status->setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
    column->addWidget(m_status);
    m_scrubber->setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
    column->addWidget(m_scrubber);
    // The canvas is the one row with a stretch, so it takes the height the others leave.
    column->addWidget(buildCanvasArea(), 1);
    column->addWidget(m_console);

    // Moving the slider passes false for live, so picking a time also stops following the run.
    connect(m_scrubber, &MorviScrubber::scrubbed, this,
            [](std::int64_t ns) { MorviHub::instance().receiver().setPlayhead(ns, false); });
    // The chip changes only the live setting: the playhead sent along is the one from the latest
    // stored state, read when the signal arrives.
    connect(m_scrubber, &MorviScrubber::liveToggled, this,
            [this](bool live) { MorviHub::instance().receiver().setPlayhead(m_state.playheadNs(), live); });
    connect(m_console, &MorviConsolePanel::clearRequested, this, [] { MorviHub::instance().receiver().clearLog(); });

    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(kRebuildDelayMs);
    connect(&m_rebuildTimer, &QTimer::timeout, this, &MorviPanel::rebuild);
    connect(&MorviHub::instance(), &MorviHub::stateChanged, this, &MorviPanel::onState);
    connect(&MorviHub::instance(), &MorviHub::bindFailed, this, &MorviPanel::onBindFailed);

    // The hub may already hold a state, so it is read directly rather than waiting for the next
    // signal. m_received stays false, so the status line keeps its waiting text until a signal
    // comes.
    m_state = MorviHub::instance().state();
    rebuild();
}

QString MorviPanel::status() const {
    return m_status->text();
}

bool MorviPanel::showsLayout() const {
    return m_canvasArea->currentWidget() == m_canvas;
}

QString MorviPanel::placeholder() const {
    return m_placeholder->text();
}

// Nests three widgets: a holder for the side margins, the box with its border, and the stack that
// switches between placeholder and canvas. It returns the holder and sets the members that
// rebuild() uses, so it must run before the first rebuild.
QWidget* MorviPanel::buildCanvasArea() {
    m_canvasBox = new QWidget(this);
    m_canvasBox->setObjectName(QStringLiteral("morviCanvasBox"));
    // Lets the style sheet paint the background of a plain QWidget. The rule names this object, so
    // the border doesn't spread to the widgets inside.
    m_canvasBox->setAttribute(Qt::WA_StyledBackground);
    m_canvasBox->setStyleSheet(QStringLiteral("#morviCanvasBox { background: %1; border: 1px solid %2; "
                                              "border-radius: %3px; }")
                                   .arg(AppColors::css(QColor::fromRgba(AppColors::kMorviCanvas)),
                                        AppColors::css(QColor::fromRgba(AppColors::kMorviCanvasBorder)))
                                   .arg(AppRadii::kCorner8));
    auto* fill = new QVBoxLayout(m_canvasBox);
    // One pixel on each side keeps the stack from covering the box's border.
    fill->setContentsMargins(1, 1, 1, 1);
    m_canvasArea = new QStackedWidget(m_canvasBox);
    m_placeholder = plainLabel({}, AppFonts::kRegular13, AppColors::withAlpha(AppColors::kWhite, kPlaceholderOpacity),
                               m_canvasArea);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_canvasArea->addWidget(m_placeholder);
    m_canvas = new MorviCanvasView(m_canvasArea);
    m_canvasArea->addWidget(m_canvas);
    fill->addWidget(m_canvasArea);
    m_canvasArea->installEventFilter(this);

    auto* holder = new QWidget(this);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
    margins->addWidget(m_canvasBox);
    return holder;
}

// The mask has a fixed shape, so it is made anew at each resize of the stack. The event is then
// handed on, so the stack still handles it.
bool MorviPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvasArea && event->type() == QEvent::Resize) {
        // The canvas is clipped to the box's rounded corners.
        QPainterPath rounded;
        // The stack lies one pixel inside the box, so its corners need a radius one smaller to
        // follow the border.
        const int radius = AppRadii::kCorner8 - 1;
        rounded.addRoundedRect(QRectF(m_canvasArea->rect()), radius, radius);
        m_canvasArea->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}

void MorviPanel::onState(const MorviState& state) {
    m_state = state;
    m_received = true;
    // A running timer is left alone. Restarting it would put off the rebuild for as long as states
    // came less than 16 ms apart. With states at 0, 5 and 10 ms, one rebuild follows at about 16
    // ms and uses the third.
    if (!m_rebuildTimer.isActive()) {
        m_rebuildTimer.start();
    }
}

void MorviPanel::onBindFailed(MorviBindFailure failure, std::uint16_t port) {
    m_bindFailure = QString::fromStdString(morviBindFailureText(failure, port));
    rebuild();
}

void MorviPanel::rebuild() {
    // A received state outranks a bind failure, even one reported later. With neither, the label
    // keeps the text from the constructor.
    if (m_received) {
        m_status->setText(QString::fromStdString(morviStatusText(m_state)));
    } else if (!m_bindFailure.isEmpty()) {
        m_status->setText(m_bindFailure);
    }
    // The hold is moved into the fold and replaced by its result, so it carries over from one
    // rebuild to the next. States overwritten between two ticks are not folded.
    m_hold = morviFoldLayout(std::move(m_hold), m_state);

    // A window whose start equals or passes its end has nothing to scrub, so the slider is hidden
    // and keeps its former range.
    const bool windowOpen = m_state.timeMinNs() < m_state.timeMaxNs();
    m_scrubber->setVisible(windowOpen);
    if (windowOpen) {
        m_scrubber->showWindow(m_state.timeMinNs(), m_state.timeMaxNs(), m_state.playheadNs(), m_state.followLive());
    }

    // The layout may be null or have no anchors; both cases show the placeholder.
    const std::shared_ptr<const MorviLayout>& shown = m_hold.shown();
    if (shown && !shown->anchors().empty()) {
        m_canvas->setPainter(MorviPainter(shown, m_state));
        m_canvasArea->setCurrentWidget(m_canvas);
    } else {
        // Before the first state, a bind failure explains the empty canvas; otherwise the text
        // comes from the state.
        m_placeholder->setText(!m_received && !m_bindFailure.isEmpty()
                                   ? m_bindFailure
                                   : QString::fromStdString(morviCanvasPlaceholder(m_state)));
        m_canvasArea->setCurrentWidget(m_placeholder);
    }
    m_console->setLines(m_state.logLines().toList(), m_state.droppedDatagrams());
}

#include "moc_morvi_panel.cpp"
