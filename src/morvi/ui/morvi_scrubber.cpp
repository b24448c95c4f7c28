/*
 * Converts between the slider's whole steps and the run's time in nanoseconds, and keeps the
 * panel's updates apart from the user's moves. showWindow() brings in the window, the playhead and
 * the live setting; the two signals carry the user's changes out. Both directions use the same
 * stored range.
 */
#include "morvi/ui/morvi_scrubber.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

#include "morvi/ui/morvi_theme.h"

namespace {

constexpr int kSpacing = 8;
constexpr double kChipFillOpacity = 0.22;
constexpr double kChipBorderOpacity = 0.3;

}  // namespace

MorviScrubber::MorviScrubber(QWidget* parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_chip(new QPushButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // QSlider counts in int while times are 64-bit, so the slider runs over a fixed number of
    // steps and m_range does the conversion.
    m_slider->setRange(0, MorviScrubRange::kSteps);
    m_slider->setAccessibleName(QStringLiteral("Scrub through the run"));
    row->addWidget(m_slider, 1);
    m_chip->setCheckable(true);
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: %3px; padding: 2px 10px; }"
                                         "QPushButton:checked { background: %2; }")
                              .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kChipBorderOpacity)),
                                   AppColors::css(AppColors::withAlpha(AppColors::kSeed, kChipFillOpacity)))
                              .arg(AppRadii::kCorner8));
    row->addWidget(m_chip);

    // valueChanged also fires for setValue(), so m_showing holds back the values that showWindow()
    // sets.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showing) {
            emit scrubbed(m_range.fromSlider(value));
        }
    });
    // clicked, unlike toggled, isn't emitted by setChecked(), so showChip() can't cause a signal.
    // The button has already switched when this runs; showChip() brings its text into line.
    connect(m_chip, &QPushButton::clicked, this, [this](bool checked) {
        showChip(checked);
        emit liveToggled(checked);
    });
    showChip(true);
}

void MorviScrubber::showWindow(std::int64_t minNs, std::int64_t maxNs, std::int64_t playheadNs, bool live) {
    // The range is replaced even during a drag, so the next move is read against the newest
    // window.
    m_range = MorviScrubRange(minNs, maxNs);
    m_showing = true;
    // While the user drags, the slider stays under the pointer.
    if (!m_slider->isSliderDown()) {
        m_slider->setValue(m_range.toSlider(playheadNs));
    }
    m_showing = false;
    showChip(live);
}

void MorviScrubber::showChip(bool live) {
    m_chip->setChecked(live);
    m_chip->setText(live ? QStringLiteral("live") : QStringLiteral("scrub"));
}

#include "moc_morvi_scrubber.cpp"
