/*
 * Polls the engine's frame rate on a timer and paints it as one line of text with digits of equal
 * width. The developer switch, show and hide events and a call posted by the constructor all lead
 * to syncTicker(), which starts or stops the timer. pollFps() stores a changed rate in m_shownFps
 * and asks for layout and repaint. sizeHint() and paintEvent() both go through layOutLine(), so
 * the measured width matches what is drawn.
 */
#include "app/ui/fps_overlay.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QFontMetricsF>
#include <QPainter>

#include "app/dev_tools_store.h"
#include "app/ui/shell_theme.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"

namespace {

const QColor kTextColor = AppColors::withAlpha(AppColors::kWhite, 0.75);
constexpr const char* kPollEdge = "FPS overlay: the frame rate could not be read";

// Every digit takes the width of the widest one, so the line does not change width as the rate changes.
double digitCell(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    }
    return widest;
}

// Lays the line out with tabular digits: each digit centred in its cell, other runs of text as they are.
// Calls draw(x, run) for every run and returns the width.
template <typename Draw>
double layOutLine(const QString& line, const QFontMetricsF& metrics, Draw draw) {
    // "60 FPS" reaches draw as "6", "0" and " FPS". In a cell 7 wide, a digit 5 wide is drawn 1 to
    // the right of the cell's start, and x still advances by 7.
    const double cell = digitCell(metrics);
    double x = 0;
    qsizetype index = 0;
    while (index < line.size()) {
        if (line[index].isDigit()) {
            const QString digit(line[index]);
            draw(x + (cell - metrics.horizontalAdvance(digit)) / 2, digit);
            x += cell;
            ++index;
            continue;
        }
        qsizetype end = index;
        while (end < line.size() && !line[end].isDigit()) {
            ++end;
        }
        const QString run = line.mid(index, end - index);
        draw(x, run);
        x += metrics.horizontalAdvance(run);
        index = end;
    }
    return x;
}

}  // namespace

FpsOverlay::FpsOverlay(QWidget* parent) : FpsOverlay(DevToolsStore::instance(), parent) {}

FpsOverlay::FpsOverlay(DevToolsStore& devTools, QWidget* parent) : QWidget(parent), m_devTools(devTools) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ticker.setInterval(kFrameIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        if (switchedOn()) {
            pollFps();
        }
    });
    connect(&m_devTools, &DevToolsStore::showFpsOverlayChanged, this, &FpsOverlay::onOverlayToggle);
    // Posted rather than called, so the first check runs in the event loop, after the code that
    // builds and places the widget. It is dropped if the widget is destroyed before that.
    QTimer::singleShot(0, this, &FpsOverlay::syncTicker);
}

bool FpsOverlay::switchedOn() const {
    return m_devTools.showFpsOverlay();
}

QString FpsOverlay::line() const {
    return QString::number(m_shownFps, 'f', 0) + QStringLiteral(" FPS");
}

QString FpsOverlay::text() const {
    return switchedOn() ? line() : QString();
}

QFont FpsOverlay::lineFont() const {
    return AppFonts::kDemiBold12.applyTo(font());
}

void FpsOverlay::onOverlayToggle() {
    // The size hint changes between zero and the size of the text, so the layout has to be told as
    // well as the painter.
    updateGeometry();
    update();
    syncTicker();
}

void FpsOverlay::syncTicker() {
    if (switchedOn() && isVisible()) {
        if (!m_ticker.isActive()) {
            m_ticker.start();
        }
        // Polls at once, so the line need not wait for the first tick to show a current rate.
        pollFps();
    } else {
        m_ticker.stop();
    }
}

void FpsOverlay::pollFps() {
    // The shared pointer keeps the engine alive during the call. Without an engine the last rate
    // stays.
    const std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(this);
    if (!engine) {
        return;
    }
    double fps = 0;
    try {
        fps = engine->fps();
        m_pollFailures.succeeded(kPollEdge);
    } catch (const std::exception& error) {
        // Polled every frame: a failing engine keeps the last rate and is logged once.
        m_pollFailures.failed(kPollEdge, error);
        return;
    }
    // Neither NaN nor an infinity replaces the shown rate.
    if (!std::isfinite(fps) || std::abs(fps - m_shownFps) < kMinChange) {
        return;
    }
    m_shownFps = fps;
    updateGeometry();
    update();
}

QSize FpsOverlay::sizeHint() const {
    if (!switchedOn()) {
        return {0, 0};
    }
    const QFontMetricsF metrics(lineFont());
    const double width = layOutLine(line(), metrics, [](double, const QString&) {});
    // Rounded up, so a fractional width or height does not cut off the text.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height()))};
}

void FpsOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTicker();
}

void FpsOverlay::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncTicker();
}

void FpsOverlay::paintEvent(QPaintEvent*) {
    if (!switchedOn()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = lineFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(kTextColor);
    // drawText() places text by its baseline; one ascent down puts the top of the line at the
    // widget's top edge.
    const double baseline = metrics.ascent();
    layOutLine(line(), metrics, [&](double x, const QString& run) { painter.drawText(QPointF(x, baseline), run); });
}

#include "moc_fps_overlay.cpp"
