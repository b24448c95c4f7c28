/*
 * Lays out the creator's top bar and paints the shade behind it. Clicks on Back, mute, Done and
 * the voice chips only leave as signals; the owner answers through setControls() and setMuted(),
 * which write the new state into the widgets. The constructor calls both once, so the bar is
 * consistent before the owner's first call. The title is cut to the label's width on every resize.
 */
#include "scenes/ui/character_creator_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/audio_icons.h"
#include "scenes/ui/character_creator_chip.h"
#include "scenes/ui/character_creator_icons.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_spinner.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

constexpr int kTopBarMargin = 12;
constexpr int kSpinnerSide = 18;
constexpr int kIconSide = 22;
constexpr double kShadeOpacity = 0.85;
constexpr double kVoiceLabelOpacity = 0.8;
const QString kTitle = QStringLiteral("Create Buddy");

}  // namespace

CharacterCreatorTopBar::CharacterCreatorTopBar(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // The bottom margin is 24 pixels against 6 at the top, which leaves the shade some empty
    // height to fade out below the voice bar.
    column->setContentsMargins(kTopBarMargin / 2, kTopBarMargin / 2, kTopBarMargin, kTopBarMargin * 2);
    column->setSpacing(kTopBarMargin / 2);

    auto* row = new QHBoxLayout;
    row->setSpacing(kTopBarMargin / 2);
    m_back = new QToolButton(this);
    m_back->setIcon(glyphIcon(menu_icons::backArrow()));
    m_back->setIconSize(QSize(kIconSide, kIconSide));
    m_back->setAutoRaise(true);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    connect(m_back, &QToolButton::clicked, this, &CharacterCreatorTopBar::backPressed);
    row->addWidget(m_back);

    m_title = new QLabel(kTitle, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(AppFonts::kBold18.applyTo(m_title->font()));
    // Ignored lets the label become narrower than its text, so the title does not limit how narrow
    // the bar can get; elideTitle() then fits the text to the width given.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);

    m_mute = new QToolButton(this);
    m_mute->setAutoRaise(true);
    m_mute->setIconSize(QSize(kIconSide, kIconSide));
    connect(m_mute, &QToolButton::clicked, this, &CharacterCreatorTopBar::mutePressed);
    row->addWidget(m_mute);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setProperty("buttonRole", QStringLiteral("text"));
    connect(m_done, &QPushButton::clicked, this, &CharacterCreatorTopBar::donePressed);
    row->addWidget(m_done);
    // Sits right after Done in the row. setControls() shows one of the two at a time, so the
    // spinner takes the button's place while saving.
    m_spinner = new AppSpinner(QColor::fromRgb(AppColors::kCyanAccent), kSpinnerSide, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    column->addLayout(row);
    column->addWidget(buildVoiceBar());

    setMuted(false);
    // The defaults enable Back, disable Done and the voice chips, hide the spinner and highlight
    // the first chip. This must come after buildVoiceBar(), because setControls() uses every
    // pointer in m_voices.
    setControls({});
}

QWidget* CharacterCreatorTopBar::buildVoiceBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kTopBarMargin / 2, 0, 0, 0);
    row->setSpacing(kTopBarMargin / 2);
    auto* icon = new QLabel(bar);
    icon->setPixmap(creator_icons::bubble(QColor::fromRgb(AppColors::kCyanAccent)).pixmap(QSize(18, 18)));
    row->addWidget(icon);
    auto* label = new QLabel(QStringLiteral("Voice"), bar);
    label->setFont(AppFonts::kDemiBold12.applyTo(label->font()));
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kVoiceLabelOpacity))));
    row->addWidget(label);
    // The labels count from 1, but the signal and Controls::voiceBubble count from 0: the chip
    // "Pop 3" emits voicePicked(2).
    for (int bubble = 0; bubble < static_cast<int>(m_voices.size()); ++bubble) {
        QToolButton* chip = characterCreatorChip(QStringLiteral("Pop %1").arg(bubble + 1), bar);
        connect(chip, &QToolButton::clicked, this, [this, bubble] { emit voicePicked(bubble); });
        m_voices[static_cast<std::size_t>(bubble)] = chip;
        row->addWidget(chip, 1);
    }
    return bar;
}

void CharacterCreatorTopBar::setControls(const Controls& controls) {
    m_back->setEnabled(controls.canGoBack);
    m_done->setEnabled(controls.canDone);
    // Visibility depends on saving alone and the enabled state on canDone alone, so the caller
    // sets both.
    m_done->setVisible(!controls.saving);
    m_spinner->setVisible(controls.saving);
    for (int bubble = 0; bubble < static_cast<int>(m_voices.size()); ++bubble) {
        QToolButton* chip = m_voices[static_cast<std::size_t>(bubble)];
        chip->setEnabled(controls.canPickVoice);
        // A voiceBubble outside 0 to 2 matches no chip, and none is highlighted.
        setCharacterCreatorChipHighlighted(chip, bubble == controls.voiceBubble);
    }
}

// The icon shows the present state, while the tooltip names what a click will do: a muted bar has
// the crossed-out speaker and offers "Unmute creation music".
void CharacterCreatorTopBar::setMuted(bool muted) {
    if (muted) {
        m_mute->setIcon(audio_icons::speakerCrossedOut(QColor::fromRgb(AppColors::kOrangeAccent)));
        m_mute->setToolTip(QStringLiteral("Unmute creation music"));
    } else {
        m_mute->setIcon(audio_icons::speakerWithWaves(QColor::fromRgb(AppColors::kCyanAccent)));
        m_mute->setToolTip(QStringLiteral("Mute creation music"));
    }
    // Copies the tooltip set just above, so it must stay after both branches.
    m_mute->setAccessibleName(m_mute->toolTip());
}

void CharacterCreatorTopBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The shade spans the current height, from 85 percent black at the top to fully transparent at
    // the bottom edge. Child widgets are painted after it and lie on top.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, AppColors::withAlpha(AppColors::kBlack, kShadeOpacity));
    shade.setColorAt(1, AppColors::withAlpha(AppColors::kBlack, 0));
    painter.fillRect(rect(), shade);
}

void CharacterCreatorTopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout has already placed the label for the new size when this handler runs, so its
    // width is current.
    elideTitle();
}

void CharacterCreatorTopBar::elideTitle() {
    // Cuts from the full constant, not from the label's present text; otherwise letters lost in a
    // narrow bar would not return when it widens.
    m_title->setText(m_title->fontMetrics().elidedText(kTitle, Qt::ElideRight, m_title->width()));
}

#include "moc_character_creator_top_bar.cpp"
