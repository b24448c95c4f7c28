/*
 * Builds the creator's bottom block and keeps its controls in step with a CharacterCreatorState.
 * The constructor makes one stacked page per tab and the tab bar under them. A click on a tab or
 * an eye style chip only emits a signal; the page switch and the highlight follow when the owner
 * changes the state and calls sync(). The name goes the other way: its text lives in the line edit
 * and is read through nameText(). Pages, tab buttons, swatches and eye chips are matched to state
 * values by index alone, so their orders must agree.
 */
#include "scenes/ui/character_creator_panel.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "scenes/character_creator_state.h"
#include "scenes/ui/character_color_swatch.h"
#include "scenes/ui/character_creator_chip.h"
#include "scenes/ui/character_creator_icons.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/accent_slider.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kCreatorPanelMargin = 14;
// Height limits of the box around the stacked pages; the tab bar below comes on top of them.
constexpr int kPanelMinHeight = 108;
constexpr int kPanelMaxHeight = 132;
constexpr double kHeadingOpacity = 0.9;
constexpr double kSwatchLabelOpacity = 0.7;
constexpr double kTabIdleOpacity = 0.55;
constexpr double kTabSelectedFill = 0.08;
constexpr double kDividerOpacity = 0.12;
// How many steps of kScaleStep fit between the smallest and the largest scale. The division is in
// integers, so a range that is no whole multiple of the step is rounded down.
constexpr int kScaleSteps =
    (CharacterCreatorState::kMaxScale - CharacterCreatorState::kMinScale) / CharacterCreatorState::kScaleStep;

// Indexed by tab number: the order must match the pages added in the constructor and the number
// sent by tabPicked().
const std::array<const char*, 4> kTabNames = {"Name", "Size", "Color", "Face"};
// Same order as CharacterColorPart and partColor(): index 2 is "Stand" here,
// CharacterColorPart::stand there and pedestalColor in the look.
const std::array<const char*, 4> kSwatchLabels = {"Body", "Eyes", "Stand", "Sky"};

QColor headingInk() {
    return AppColors::withAlpha(AppColors::kWhite, kHeadingOpacity);
}

// Returns the whole style sheet of one tab button, so sync() can replace the old one without
// tracking what changed. A selected tab is bold cyan on a faint white fill, an idle one regular,
// dimmed white without a fill.
QString tabStyle(bool selected) {
    const QString fill =
        selected ? AppColors::css(AppColors::withAlpha(AppColors::kWhite, kTabSelectedFill)) : QStringLiteral("none");
    const QString ink = selected ? AppColors::css(QColor::fromRgb(AppColors::kCyanAccent))
                                 : AppColors::css(AppColors::withAlpha(AppColors::kWhite, kTabIdleOpacity));
    const QString font = selected ? AppFonts::kBold13.css() : AppFonts::kRegular13.css();
    return QStringLiteral("QToolButton { background: %1; border: none; color: %2; %3 }").arg(fill, ink, font);
}

// Maps a swatch index to the look's colour. The index is not checked, so part must be below 4.
QRgb partColor(const CharacterLook& look, std::size_t part) {
    const std::array<QRgb, 4> colours = {look.bodyColor, look.eyeColor, look.pedestalColor, look.backgroundColor};
    return colours[part];
}

}  // namespace

CharacterCreatorPanel::CharacterCreatorPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("characterCreatorPanelBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background off the child widgets. The second arg() fills both %2
    // places, giving the two top corners one radius, while the bottom ones stay square against the
    // tab bar.
    box->setStyleSheet(QStringLiteral("#characterCreatorPanelBox { background: %1; border-top-left-radius: %2px; "
                                      "border-top-right-radius: %2px; }")
                           .arg(AppColors::css(QColor::fromRgba(AppColors::kCreatorPanel)))
                           .arg(AppRadii::kCorner16));
    box->setMinimumHeight(kPanelMinHeight);
    box->setMaximumHeight(kPanelMaxHeight);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(kCreatorPanelMargin, kCreatorPanelMargin / 2, kCreatorPanelMargin,
                                  kCreatorPanelMargin / 2);
    // The stack has to exist before the build calls, because panelBox() makes every page its
    // child. The order of addWidget() fixes the page numbers, Name 0 to Face 3, which sync() uses
    // as tab numbers.
    m_panels = new QStackedWidget(box);
    m_panels->addWidget(buildNamePanel());
    m_panels->addWidget(buildSizePanel());
    m_panels->addWidget(buildColorPanel());
    m_panels->addWidget(buildFacePanel());
    boxLayout->addWidget(m_panels);
    column->addWidget(box);
    column->addWidget(buildTabBar());
}

// Makes the frame the four pages share: a column with the heading on top. Callers add their rows
// through panel->layout(), and their casts to QVBoxLayout rely on the layout type chosen here.
// Pass headingLabel only when the heading must change later, as the Name page does.
QWidget* CharacterCreatorPanel::panelBox(const QString& heading, QLabel** headingLabel) {
    auto* panel = new QWidget(m_panels);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCreatorPanelMargin / 2);
    // One line, cut with an ellipsis: a long name must not widen the panel or end mid-glyph.
    auto* label = new ElidedLabel(panel);
    label->setText(heading);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; %2")
                             .arg(AppColors::css(headingInk()), AppFonts::kBold13.css()));
    // Ignored keeps the width of the text out of the layout's sums, so the label takes whatever
    // width the panel has.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(label);
    if (headingLabel != nullptr) {
        *headingLabel = label;
    }
    return panel;
}

// The first text goes in through the line edit's constructor, before the connection exists, so
// building the page emits no nameEdited(). That is also why showNameHeading() is called by hand at
// the end.
QWidget* CharacterCreatorPanel::buildNamePanel() {
    QWidget* panel = panelBox(QStringLiteral("Buddy"), &m_nameHeading);
    m_name = new QLineEdit(QStringLiteral("Buddy"), panel);
    m_name->setPlaceholderText(QStringLiteral("Name your buddy"));
    m_name->setAccessibleName(QStringLiteral("Buddy's name"));
    // Unlike textEdited, textChanged also fires when code sets the text, so the heading follows
    // either kind of change.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        showNameHeading();
        emit nameEdited();
    });
    panel->layout()->addWidget(m_name);
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    showNameHeading();
    return panel;
}

// The slider counts steps, not percent: characterScaleOfStep() turns a step into the scale for the
// text and the signal, and characterScaleStep() is the way back in sync().
QWidget* CharacterCreatorPanel::buildSizePanel() {
    QWidget* panel = panelBox(QStringLiteral("Block buddy size"));
    auto* row = new QHBoxLayout;
    m_scale = accentSlider(kScaleSteps, QColor::fromRgb(AppColors::kCyanAccent));
    m_scale->setParent(panel);
    m_scale->setAccessibleName(QStringLiteral("Size"));
    m_scaleText = plainLabel(QString(), AppFonts::kDemiBold12, headingInk(), panel);
    m_scaleText->setWordWrap(false);
    // Reserves room for four characters plus 4 pixels, so the slider beside the text keeps its
    // length when the text gets shorter or longer.
    m_scaleText->setMinimumWidth(m_scaleText->fontMetrics().horizontalAdvance(QStringLiteral("140%")) + 4);
    m_scaleText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Updates the text at once, without waiting for sync(). The signal comes for any change of the
    // value, by mouse or by keyboard.
    connect(m_scale, &QSlider::valueChanged, this, [this](int step) {
        const int scale = characterScaleOfStep(step);
        m_scaleText->setText(characterScaleText(scale));
        emit scalePicked(scale);
    });
    // While dragging, the value rides above the handle.
    connect(m_scale, &QSlider::sliderMoved, this, [this](int step) {
        QToolTip::showText(QCursor::pos(), characterScaleText(characterScaleOfStep(step)), m_scale);
    });
    row->addWidget(m_scale, 1);
    row->addWidget(m_scaleText);
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    return panel;
}

QWidget* CharacterCreatorPanel::buildColorPanel() {
    QWidget* panel = panelBox(QStringLiteral("Tint"));
    auto* row = new QHBoxLayout;
    for (std::size_t part = 0; part < m_swatches.size(); ++part) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto* swatch = new CharacterColorSwatch(panel);
        swatch->setAccessibleName(QString::fromLatin1(kSwatchLabels[part]));
        // The index is cast straight to the enum: swatch 1, labelled "Eyes", reports
        // CharacterColorPart::eyes. It is captured by copy, since the loop variable is gone by the
        // time a colour is picked.
        connect(swatch, &CharacterColorSwatch::colorPicked, this,
                [this, part](QRgb colour) { emit colorPicked(static_cast<CharacterColorPart>(part), colour); });
        m_swatches[part] = swatch;
        cell->addWidget(swatch, 0, Qt::AlignHCenter);
        QLabel* label = plainLabel(QString::fromLatin1(kSwatchLabels[part]), AppFonts::kDemiBold12,
                                   AppColors::withAlpha(AppColors::kWhite, kSwatchLabelOpacity), panel);
        label->setAlignment(Qt::AlignHCenter);
        cell->addWidget(label);
        row->addLayout(cell, 1);
    }
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    return panel;
}

QWidget* CharacterCreatorPanel::buildFacePanel() {
    QWidget* panel = panelBox(QStringLiteral("Expression"));
    auto* row = new QHBoxLayout;
    const QColor ink = QColor::fromRgb(AppColors::kWhite);
    // The position in this array is the eye style number: "Sleepy" emits 2, and sync() highlights
    // the chip whose index equals look.eyeStyle. The length must not exceed the three slots of
    // m_eyeStyles.
    const std::array<std::pair<const char*, QIcon>, 3> styles = {{{"Cute", creator_icons::smilingFace(ink)},
                                                                  {"Wide", creator_icons::neutralFace(ink)},
                                                                  {"Sleepy", creator_icons::moon(ink)}}};
    for (std::size_t style = 0; style < styles.size(); ++style) {
        QToolButton* chip = characterCreatorChip(QString::fromLatin1(styles[style].first), panel, styles[style].second);
        connect(chip, &QToolButton::clicked, this, [this, style] { emit eyeStylePicked(static_cast<int>(style)); });
        m_eyeStyles[style] = chip;
        row->addWidget(chip, 1);
    }
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    static_cast<QVBoxLayout*>(panel->layout())->addStretch();
    return panel;
}

QWidget* CharacterCreatorPanel::buildTabBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("characterCreatorTabBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#characterCreatorTabBar { background: %1; }")
                           .arg(AppColors::css(QColor::fromRgb(AppColors::kCreatorPage))));
    bar->setFixedHeight(kTabBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t tab = 0; tab < m_tabs.size(); ++tab) {
        // A divider goes before each tab but the first, so four tabs get three.
        if (tab > 0) {
            auto* divider = new QFrame(bar);
            divider->setFixedWidth(1);
            divider->setStyleSheet(QStringLiteral("background: %1;")
                                       .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kDividerOpacity))));
            row->addWidget(divider);
        }
        auto* button = new QToolButton(bar);
        button->setText(QString::fromLatin1(kTabNames[tab]));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, tab] { emit tabPicked(static_cast<int>(tab)); });
        m_tabs[tab] = button;
        row->addWidget(button, 1);
    }
    return bar;
}

void CharacterCreatorPanel::sync(const CharacterCreatorState& state) {
    const int tab = static_cast<int>(state.tab());
    // Any other tab number shows the Face panel.
    m_panels->setCurrentIndex(tab >= 0 && tab < m_panels->count() ? tab : m_panels->count() - 1);
    // A tab number outside 0 to 3 equals no index, so all the buttons then take the idle style.
    for (std::size_t index = 0; index < m_tabs.size(); ++index) {
        m_tabs[index]->setStyleSheet(tabStyle(static_cast<int>(index) == tab));
    }
    const bool editable = state.canEdit();
    const CharacterLook& look = state.look();
    m_name->setEnabled(editable);
    {
        // Without the blocker setValue() would fire valueChanged and emit scalePicked() as if the
        // user had moved the slider. The inner scope ends the blocking right after the value is
        // set.
        const QSignalBlocker quiet(m_scale);
        m_scale->setValue(characterScaleStep(look.scale));
    }
    m_scale->setEnabled(editable);
    // The blocked signal could not refresh the text, so it is set here, from the look's own scale
    // and not from the slider's step.
    m_scaleText->setText(characterScaleText(look.scale));
    for (std::size_t part = 0; part < m_swatches.size(); ++part) {
        m_swatches[part]->setColor(partColor(look, part));
        m_swatches[part]->setEnabled(editable);
    }
    for (std::size_t style = 0; style < m_eyeStyles.size(); ++style) {
        m_eyeStyles[style]->setEnabled(editable);
        // An eyeStyle outside 0 to 2 leaves all three chips without a highlight.
        setCharacterCreatorChipHighlighted(m_eyeStyles[style], static_cast<int>(style) == look.eyeStyle);
    }
}

QString CharacterCreatorPanel::nameText() const {
    return m_name->text();
}

void CharacterCreatorPanel::showNameHeading() {
    const QString heading = characterCreatorHeading(m_name != nullptr ? m_name->text() : QString());
    m_nameHeading->setText(heading);
    // Tooltips treat text that looks like markup as rich text. The conversion escapes it, so a
    // name such as "<b>Bo</b>" appears as typed, and normal white space lets a long name wrap.
    m_nameHeading->setToolTip(Qt::convertFromPlainText(heading, Qt::WhiteSpaceNormal));
}

#include "moc_character_creator_panel.cpp"
