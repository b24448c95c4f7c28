/*
 * Stacks a hand-painted progress ring, a status line and a retry button, and shows either the ring
 * or the button depending on one failed flag. The ring's timer runs only while the column is shown
 * and not failed, which setFailed(), showEvent() and hideEvent() maintain together. A click on the
 * button is passed on as retryRequested(); the column itself starts nothing.
 */
#include "multiverse/ui/multiverse_loading_column.h"

#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/app_theme.h"
#include "widgets/wrap_anywhere_label.h"

namespace {

constexpr double kSpinnerStroke = 3.0;
constexpr int kSpinnerFrameMs = 16;
constexpr double kTurnMs = 1400.0;  // one turn of the ring
constexpr int kStatusGap = 12;

}  // namespace

// An indeterminate ring: an arc that turns and grows and shrinks as it goes.
class MultiverseLoadingColumn::Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent), m_timer(this) {
        setFixedSize(kSpinnerSide, kSpinnerSide);
        m_timer.setInterval(kSpinnerFrameMs);
        // The phase moves by the nominal interval, not by measured time, so a late tick slows the
        // ring instead of making it jump. It wraps after four whole turns (5600 ms), where the arc
        // looks the same as at 0, so the wrap is not visible.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_phaseMs = std::fmod(m_phaseMs + kSpinnerFrameMs, kTurnMs * 4);
            update();
        });
    }

    void setRunning(bool running) {
        if (running) {
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen{AppTheme::scheme().primary};
        pen.setWidthF(kSpinnerStroke);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        // Half the stroke falls outside the arc's line; without this inset the widget's edge would
        // cut it off.
        const double inset = kSpinnerStroke / 2;
        const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        // The sweep breathes between 20° and 270° twice a turn; the start keeps turning.
        const double turn = m_phaseMs / kTurnMs;
        const double breath = 0.5 - 0.5 * std::cos(turn * 2 * M_PI);
        // At phase 0 breath is 0, giving a sweep of 20° from -135°. At 700 ms, half a turn, breath
        // is 1, giving 270° from -180°.
        const double sweepDeg = 20 + 250 * breath;
        const double startDeg = -turn * 360 - 135 * (1 - breath);
        // drawArc counts in sixteenths of a degree and anticlockwise, so the negative values run
        // clockwise: a 20° sweep is passed as -320.
        painter.drawArc(ring, static_cast<int>(startDeg * 16), static_cast<int>(-sweepDeg * 16));
    }

private:
    QTimer m_timer;
    double m_phaseMs = 0;
};

MultiverseLoadingColumn::MultiverseLoadingColumn(QWidget* parent)
    : QWidget(parent),
      m_spinner(new Spinner(this)),
      m_status(new WrapAnywhereLabel(this)),
      m_retry(new QPushButton(this)) {
    // The status can hold an error's own text, so it must not be read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, AppTheme::scheme().onSurface);
    m_status->setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kStatusGap);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // A long status (the loader's error names paths) wraps within the width the page gives the column.
    column->addWidget(m_status);
    m_retry->setText(tr("Retry"));
    m_retry->setProperty("buttonRole", "tonal");
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &MultiverseLoadingColumn::retryRequested);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // Matches the initial m_failed of false. It has to be set here, because setFailed(false)
    // returns early on a new column.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MultiverseLoadingColumn::setFailed(bool failed) {
    if (failed == m_failed) {
        return;
    }
    m_failed = failed;
    m_spinner->setVisible(!failed);
    // A hidden column keeps its timer off; showEvent() starts it later if the column has not
    // failed by then.
    m_spinner->setRunning(!failed && isVisible());
    m_retry->setVisible(failed);
    // Only the button takes taps; otherwise drags reach the world below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !failed);
    adjustSize();
}

void MultiverseLoadingColumn::setStatus(const QString& status) {
    m_status->setText(status);
    // The parent places the column by hand, so it takes its new size itself.
    adjustSize();
}

QString MultiverseLoadingColumn::status() const {
    return m_status->text();
}

void MultiverseLoadingColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_spinner->setRunning(!m_failed);
}

void MultiverseLoadingColumn::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_spinner->setRunning(false);
}

#include "moc_multiverse_loading_column.cpp"
