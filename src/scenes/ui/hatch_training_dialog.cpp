/*
 * Reveals a list of log lines one by one in a rounded card, which its button closes once the phase
 * allows it. The first showEvent() starts the timer, and each tick() asks m_reveal for the next
 * step: a line is appended and scrolled to, or the reveal completes with a sound and a colour
 * pulse. rebuild() derives the texts, colours and progress from m_reveal and m_pulseValue, so it
 * must run after either changes. showBuddyNeuralTrainingDialog() creates the dialog and pushes it
 * on the navigator.
 */
#include "scenes/ui/hatch_training_dialog.h"

#include <cmath>

#include <QEasingCurve>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/audio_store.h"
#include "scenes/hatch_training_log.h"
#include "scenes/ui/character_creator_icons.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kContentWidth = 560;
constexpr int kContentHeight = 440;
constexpr int kHatchMargin = 18;
constexpr int kHatchIconSide = 24;
constexpr int kProgressSteps = 1000;
constexpr int kPulseMs = 900;
constexpr int kScrollMs = 90;
// Added to the scroll target, beyond the scroll bar's maximum; see scrollToEnd().
constexpr int kScrollOvershoot = 40;
constexpr int kLineGap = 4;
constexpr int kOutline = 2;
constexpr double kIconGrowth = 0.22;
constexpr double kOutlineOpacity = 0.85;
constexpr double kBarAmberShare = 0.6;
constexpr double kLinePx = 12.5;
constexpr double kLineHeight = 1.35;
constexpr double kStatusOpacity = 0.85;

// Mixes two colours channel by channel, alpha included. Share 0 gives from and 1 gives to: a
// channel going from 200 to 100 at share 0.25 becomes 175. The share must stay within 0 to 1, or a
// channel can leave its range.
QColor blend(QRgb from, QRgb to, double share) {
    const QColor a = QColor::fromRgba(from);
    const QColor b = QColor::fromRgba(to);
    const auto mix = [share](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * share)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

QString barStyle(const QColor& chunk) {
    return QStringLiteral(
               "QProgressBar { background: %1; border: none; border-radius: 2px; }"
               "QProgressBar::chunk { background: %2; border-radius: 2px; }")
        .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.1)), AppColors::css(chunk));
}

}  // namespace

// The audience is computed from m_lines and not from the parameter, which has been moved from by
// then; m_lines therefore has to be initialised before m_audience and m_reveal. A null timer is
// replaced by a QtHatchRevealTimer.
HatchTrainingDialog::HatchTrainingDialog(QStringList lines, AudioStore& audio, std::unique_ptr<HatchRevealTimer> timer,
                                         QWidget* parent)
    : QWidget(parent),
      m_lines(std::move(lines)),
      m_audience(hatch_training::audience(m_lines)),
      m_audio(audio),
      m_timer(timer ? std::move(timer) : std::make_unique<QtHatchRevealTimer>()),
      m_reveal(static_cast<int>(m_lines.size())),
      m_icon(new QLabel(this)),
      m_title(plainLabel(QString(), AppFonts::kBold18, QColor::fromRgb(AppColors::kWhite), this)),
      m_status(
          plainLabel(QString(), AppFonts::kRegular13, AppColors::withAlpha(AppColors::kWhite, kStatusOpacity), this)),
      m_progress(new QProgressBar(this)),
      m_ting(new QLabel(QStringLiteral("ssssssssss · TING"), this)),
      m_transcript(new QTextEdit(this)),
      m_button(new QPushButton(this)),
      m_pulse(new QVariantAnimation(this)),
      m_scroll(new QVariantAnimation(this)) {
    setProperty(AppNavigator::kRouteDismissible, false);
    // paintEvent() fills only the rounded card, so the corners outside it must let the background
    // through.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHatchMargin, kHatchMargin, kHatchMargin, kHatchMargin);
    column->setSpacing(kHatchMargin / 2 + 2);

    auto* titleRow = new QHBoxLayout;
    // Fixed at the largest size the pulse reaches, so the title does not shift while the icon
    // grows: 24 * 1.22 is cut to 29, plus 2 makes 31 pixels, and the icon itself ends at 29.
    m_icon->setFixedSize(static_cast<int>(kHatchIconSide * (1 + kIconGrowth)) + 2,
                         static_cast<int>(kHatchIconSide * (1 + kIconGrowth)) + 2);
    m_icon->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_icon);
    m_title->setWordWrap(false);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);

    auto* content = new QWidget(this);
    content->setMinimumSize(kContentWidth / 2, kContentHeight / 2);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(kHatchMargin / 2);
    contentColumn->addWidget(m_status);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(5);
    contentColumn->addWidget(m_progress);
    m_ting->setTextFormat(Qt::PlainText);
    m_ting->setAlignment(Qt::AlignCenter);
    m_ting->setFont(AppFonts::kHatchTing.applyTo(m_ting->font()));
    contentColumn->addWidget(m_ting);

    // Monospace lines that wrap at the edge, anywhere inside a word when they must, so no figure is cut; the user
    // can select and copy the transcript.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Converts pixels to points, because a pixel size in QFont must be an integer and 12.5 is not.
    // At 96 dpi this gives 12.5 * 72 / 96 = 9.375 points.
    mono.setPointSizeF(kLinePx * 72.0 / logicalDpiY());
    m_transcript->setFont(mono);
    m_transcript->document()->setDefaultFont(mono);
    m_transcript->document()->setDocumentMargin(0);
    m_transcript->setReadOnly(true);
    m_transcript->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_transcript->setFocusPolicy(Qt::ClickFocus);
    m_transcript->setLineWrapMode(QTextEdit::WidgetWidth);
    m_transcript->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A bar that is always there keeps the wrap width constant; lines already shown do not wrap
    // anew when the transcript first overflows.
    m_transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_transcript->setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; color: %1; }")
            .arg(AppColors::css(QColor::fromRgb(AppColors::kWhite))));
    contentColumn->addWidget(m_transcript, 1);
    column->addWidget(content, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    m_button->setProperty("buttonRole", QStringLiteral("text"));
    connect(m_button, &QPushButton::clicked, this, [this] {
        // The phase is checked here too, beside the button's enabled state. The timer stops before
        // the route closes, so no further tick is started for a closing dialog.
        if (hatchTrainingCanClose(m_reveal.phase())) {
            m_timer->stop();
            closeRoute(this);
        }
    });
    buttonRow->addWidget(m_button);
    column->addLayout(buttonRow);

    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(kPulseMs);
    // The animation keeps its default linear curve, and the easing is applied here: halfway, at
    // 0.5, OutCubic gives 1 - 0.5^3 = 0.875. After the end m_pulseValue stays at 1, so the final
    // colours remain.
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_pulseValue = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(value.toDouble());
        rebuild();
    });
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_transcript->verticalScrollBar()->setValue(value.toInt()); });

    // Fills the texts, icon and button for the state before the first tick; it needs all the
    // widgets above.
    rebuild();
}

HatchTrainingDialog::~HatchTrainingDialog() {
    // The tick callback captures this, so the timer must stop before the members are destroyed.
    m_timer->stop();
}

QSize HatchTrainingDialog::sizeHint() const {
    // The three margins add 54 pixels to the heights of the title and the button; with the 440 of
    // the content that makes the height. The width is 560 + 36 = 596.
    const int around = m_title->sizeHint().height() + m_button->sizeHint().height() + 2 * kHatchMargin + kHatchMargin;
    return {kContentWidth + 2 * kHatchMargin, kContentHeight + around};
}

void HatchTrainingDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    // The dialog may be shown again after being hidden; the flag keeps that from starting the
    // timer a second time.
    m_started = true;
    m_timer->start(HatchTrainingReveal::kIntervalMs, [this] { tick(); });
}

void HatchTrainingDialog::tick() {
    switch (m_reveal.tick()) {
        case HatchRevealStep::lineShown:
            // shown() already counts the new line, so its index is one less: after the first line
            // it is 1 and the index 0. The line must be appended before scrollToEnd() reads the
            // scroll bar's maximum.
            appendLine(m_lines.at(m_reveal.shown() - 1));
            rebuild();
            scrollToEnd();
            break;
        case HatchRevealStep::completed:
            m_timer->stop();
            complete();
            break;
        case HatchRevealStep::none:
            // There is nothing left to reveal, so the timer has no more work.
            m_timer->stop();
            break;
    }
}

void HatchTrainingDialog::appendLine(const QString& line) {
    QTextBlockFormat format;
    // A proportional height is given in percent, here 135.
    format.setLineHeight(kLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(kLineGap);
    // A cursor of its own: the user's selection stays while lines arrive.
    QTextCursor cursor(m_transcript->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already holds one block. The first line takes that block over, since
    // inserting another would leave a blank line at the top; later lines each add their own.
    if (m_reveal.shown() > 1) {
        cursor.insertBlock(format);
    } else {
        cursor.setBlockFormat(format);
    }
    cursor.insertText(line);
}

void HatchTrainingDialog::complete() {
    m_audio.playConnectionCreatedSfx();
    // The pulse drives rebuild() on its value changes; the direct call below switches the texts
    // and the button without waiting for it.
    m_pulse->start();
    rebuild();
}

void HatchTrainingDialog::scrollToEnd() {
    QScrollBar* bar = m_transcript->verticalScrollBar();
    // Stops a scroll still under way and starts from the bar's present position, so a line
    // arriving in mid-scroll continues the movement without a jump back.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    // The scroll bar clamps values above its maximum, so the overshoot is not visible as such. It
    // lets the animation still reach the end if the maximum grows by up to 40 while it runs.
    m_scroll->setEndValue(bar->maximum() + kScrollOvershoot);
    m_scroll->start();
}

void HatchTrainingDialog::rebuild() {
    const HatchTrainingPhase phase = m_reveal.phase();
    const bool complete = phase == HatchTrainingPhase::complete;
    // Before completion the pulse counts as 0, which gives plain cyan and the icon's base size.
    const double pulse = complete ? m_pulseValue : 0.0;
    m_title->setText(hatchTrainingTitle(phase));
    m_status->setText(hatchTrainingStatus(phase, m_audience));
    m_button->setText(hatchTrainingButton(phase));
    m_button->setEnabled(hatchTrainingCanClose(phase));
    m_progress->setValue(static_cast<int>(std::lround(m_reveal.progress() * kProgressSteps)));
    // The bar turns at most 60 percent of the way to amber, while the icon goes all the way.
    m_progress->setStyleSheet(barStyle(blend(AppColors::kHatchCyan, AppColors::kHatchAmber, kBarAmberShare * pulse)));
    const QColor iconInk = blend(AppColors::kHatchCyan, AppColors::kHatchAmber, pulse);
    const QIcon icon = complete ? creator_icons::checkCircle(iconInk) : creator_icons::networkHub(iconInk);
    // Grows from 24 pixels at pulse 0 over 27 at 0.5 to 29 at 1.
    const int side = static_cast<int>(std::lround(kHatchIconSide * (1 + kIconGrowth * pulse)));
    m_icon->setPixmap(icon.pixmap(QSize(side, side)));
    m_ting->setVisible(complete);
    // The pulse is used as the alpha, so the text fades in from invisible to solid amber.
    m_ting->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(AppColors::withAlpha(AppColors::kHatchAmber, pulse))));
    // The card's outline is painted by paintEvent() and not by a child widget, so it needs a
    // repaint of its own.
    update();
}

void HatchTrainingDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen width is taken off each side. The stroke is centred on the path, so without
    // this its outer pixel would be cut at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(kOutline / 2.0, kOutline / 2.0, -kOutline / 2.0, -kOutline / 2.0);
    const bool complete = m_reveal.phase() == HatchTrainingPhase::complete;
    // The outline is invisible until completion and then fades in with the pulse, up to 85 percent
    // opacity.
    const QColor outline = complete ? AppColors::withAlpha(AppColors::kHatchCyan, kOutlineOpacity * m_pulseValue)
                                    : QColor(Qt::transparent);
    painter.setPen(QPen(outline, kOutline));
    painter.setBrush(QColor::fromRgba(AppColors::kHatchCard));
    painter.drawRoundedRect(card, AppRadii::kCorner18, AppRadii::kCorner18);
}

QFuture<QVariant> showBuddyNeuralTrainingDialog(QWidget* context, const QString& id, AudioStore& audio,
                                                std::unique_ptr<HatchRevealTimer> timer) {
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr) {
        // Without a navigator no dialog is created; the caller gets a finished future holding an
        // invalid QVariant, so waiting on it does not hang.
        return QtFuture::makeReadyFuture(QVariant());
    }
    auto* dialog = new HatchTrainingDialog(buildDiverudoRezaD3TrainingLogLines(id), audio, std::move(timer));
    return navigator->push(RouteKind::Dialog, dialog, AppNavigator::Transition::Default,
                           QStringLiteral("hatch_training"));
}

#include "moc_hatch_training_dialog.cpp"
