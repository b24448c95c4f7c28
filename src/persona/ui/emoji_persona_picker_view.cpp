/*
 * Connects a search field, a row of quick picks and a grid to one catalog list, loaded once at
 * construction. Each change of the search text runs applySearch(), which filters that full list
 * afresh for the grid and shows or hides the quick picks. Taps in the row, in the grid and on the
 * button for the current persona all meet in pick(), which hands the persona to the caller's
 * callback. The view itself keeps no selection and does not close anything.
 */
#include "persona/ui/emoji_persona_picker_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "persona/emoji_persona_filter.h"
#include "persona/emoji_persona_picker_rules.h"
#include "persona/ui/emoji_persona_grid_view.h"
#include "persona/ui/emoji_persona_icons.h"
#include "persona/ui/emoji_persona_image.h"
#include "persona/ui/emoji_pick_tile_delegate.h"
#include "persona/ui/emoji_quick_pick_row.h"
#include "persona/ui/persona_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/scroll_area.h"

namespace rules = emoji_persona_picker_rules;

namespace {

constexpr int kHeaderIcon = 18;
constexpr int kKeepCurrentIcon = 22;

// A QPushButton's text with its ampersands kept as text.
QString buttonText(QString text) {
    // A single ampersand would mark the next letter as a shortcut and vanish from the label: "A &
    // B" has to be passed as "A && B".
    return text.replace('&', QStringLiteral("&&"));
}

}  // namespace

// The child widgets start without parents and get them from the layouts below. Without a header,
// onBack is dropped unused.
EmojiPersonaPickerView::EmojiPersonaPickerView(EmojiPersonaRef current, PickAction onPick, std::function<void()> onBack,
                                               bool showHeader, QWidget* parent)
    : QWidget(parent),
      m_all(EmojiCatalog::load()),
      m_onPick(std::move(onPick)),
      m_search(new QLineEdit),
      m_quickPicks(new EmojiQuickPickRow),
      m_grid(new EmojiPersonaGridView) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (showHeader) {
        column->addWidget(header(std::move(onBack)));
    }

    m_search->setObjectName("personaSearch");
    m_search->setPlaceholderText(QString::fromUtf8(rules::kSearchHint));
    m_search->addAction(glyphIcon(emoji_persona_icons::search(), AppColors::withAlpha(AppColors::kWhite, 0.6)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // Connected after the field is set up; the first filtering is done by the direct call at the
    // end of the constructor.
    connect(m_search, &QLineEdit::textChanged, this, &EmojiPersonaPickerView::applySearch);
    column->addWidget(m_search);

    if (current) {
        // Back leaves without a persona, so keeping the present one has its own plain button.
        auto* keep = new QPushButton(buttonText(rules::keepCurrentLabel(*current)));
        keep->setObjectName("keepCurrent");
        keep->setProperty("buttonRole", "tonal");
        keep->setCursor(Qt::PointingHandCursor);
        const QPixmap face = emojiPersonaImage(*current);
        // Without an image the button shows its text alone.
        if (!face.isNull()) {
            keep->setIcon(QIcon(face));
            keep->setIconSize({kKeepCurrentIcon, kKeepCurrentIcon});
        }
        // The lambda holds its own reference to the persona, so the button passes on the very
        // object given to the constructor, not a catalog entry equal to it.
        connect(keep, &QPushButton::clicked, this, [this, current] { pick(current); });
        auto* row = new QHBoxLayout;
        row->addWidget(keep);
        // The stretch takes the spare width, so the button stays as wide as its content.
        row->addStretch(1);
        column->addLayout(row);
    }

    auto* body = new QWidget;
    body->setObjectName("personaBody");
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 12);
    list->setSpacing(12);
    // In line with the grid's tiles, which keep half their gap to the edges.
    m_quickPicks->setContentsMargins(EmojiPickTileDelegate::kHalfGap, 0, EmojiPickTileDelegate::kHalfGap, 0);
    list->addWidget(m_quickPicks);
    list->addWidget(m_grid);
    // Keeps the row and the grid at the top when the results are shorter than the scroll area.
    list->addStretch(1);
    QScrollArea* scroll = scrollArea(body);
    scroll->setObjectName("personaScroll");
    // The middle QWidget in the selector is the scroll area's viewport. Naming the body keeps the
    // transparent background off the widgets inside it.
    scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget#personaBody { background: transparent; }");
    // The scroll area takes the height that the rows above leave over, and those rows stay in
    // place while it scrolls.
    column->addWidget(scroll, 1);

    connect(m_quickPicks, &EmojiQuickPickRow::picked, this, &EmojiPersonaPickerView::pick);
    connect(m_grid, &EmojiPersonaGridView::picked, this, &EmojiPersonaPickerView::pick);
    // Fills the grid and the quick picks for the empty search. This must come after the layouts
    // have given the row its parent, since making a widget without a parent visible would open it
    // as a window of its own.
    applySearch(QString());
}

const EmojiPersonaList& EmojiPersonaPickerView::shown() const {
    return m_grid->personas();
}

// Places Back at the left and the icon with the title at the right, parted by a stretch. The
// returned row has no parent until the caller adds it to a layout.
QWidget* EmojiPersonaPickerView::header(std::function<void()> onBack) {
    const QColor amber = QColor::fromRgba(AppColors::kPersonaAmber);
    auto* back = new QPushButton(glyphIcon(menu_icons::backArrow(), amber), tr("Back"));
    back->setObjectName("personaBack");
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(
        QString("QPushButton { background: transparent; border: none; padding: 6px 4px; color: %1; %2 }")
            .arg(AppColors::css(amber), AppFonts::kDemiBold14.css()));
    // The connection owns the callback, which therefore lives as long as the button. An empty
    // callback leaves the button without effect.
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) {
            onBack();
        }
    });

    auto* icon = new QLabel;
    icon->setPixmap(glyphIcon(emoji_persona_icons::emojiFace(), amber).pixmap(kHeaderIcon, kHeaderIcon));
    auto* title = new QLabel(QString::fromUtf8(rules::kPickerTitle));
    title->setObjectName("personaTitle");
    title->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(QColor::fromRgba(AppColors::kWhite)), AppFonts::kBold14.css()));

    auto* row = new QWidget;
    row->setObjectName("personaHeader");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(back);
    line->addStretch(1);
    line->addWidget(icon);
    line->addWidget(title);
    return row;
}

// Starts from the whole catalog at each change, so deleting letters brings personas back without
// keeping earlier results.
void EmojiPersonaPickerView::applySearch(const QString& text) {
    const bool quickPicks = emoji_persona_filter::showsQuickPick(text);
    // The row is refilled just before it is shown; while hidden it keeps its last content.
    if (quickPicks) {
        m_quickPicks->setCatalog(m_all);
    }
    m_quickPicks->setVisible(quickPicks);
    m_grid->setPersonas(emoji_persona_filter::filtered(m_all, text));
}

void EmojiPersonaPickerView::pick(const EmojiPersonaRef& persona) {
    // An empty callback is allowed, and the pick then has no effect.
    if (m_onPick) {
        m_onPick(persona);
    }
}

#include "moc_emoji_persona_picker_view.cpp"
