/*
 * Builds a caption over a sideways-scrolling strip of persona tiles and reports clicks on them.
 * The constructor sets up the strip and its scroll area once; setCatalog empties the strip's
 * layout and fills it again. That layout is the one record of the tiles, and tiles() reads them
 * back from it. The height is fitted again after each refill and each resize, because the width of
 * the content and that of the widget together decide whether a scroll bar needs room.
 */
#include "persona/ui/emoji_quick_pick_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "echo/echo_codex_store.h"
#include "persona/emoji_persona_filter.h"
#include "persona/emoji_persona_picker_rules.h"
#include "persona/ui/emoji_pick_tile.h"
#include "persona/ui/persona_theme.h"
#include "widgets/scroll_area.h"

namespace {

constexpr int kRowHeight = 92;
constexpr int kSlotGap = 10;
constexpr double kCaptionOpacity = 0.38;

}  // namespace

EmojiQuickPickRow::EmojiQuickPickRow(QWidget* parent)
    : QWidget(parent), m_strip(new QWidget), m_slots(new QHBoxLayout(m_strip)) {
    auto* caption = new QLabel(QString::fromUtf8(emoji_persona_picker_rules::kQuickPickCaption));
    caption->setObjectName("quickPickCaption");
    caption->setStyleSheet(QString("color: %1; %2")
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kCaptionOpacity)),
                                    AppFonts::kPersonaQuickPickCaption.css()));

    m_strip->setObjectName("quickPickStrip");
    m_strip->setFixedHeight(kRowHeight);
    m_slots->setContentsMargins(0, 0, 0, 0);
    // No spacing from the layout itself: setCatalog puts in the gaps, so that they also stand
    // around an empty slot.
    m_slots->setSpacing(0);

    m_scroll = scrollArea(m_strip, nullptr, {.along = Qt::Horizontal});
    m_scroll->setObjectName("quickPickScroll");
    m_scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(caption);
    column->addWidget(m_scroll);
    fitHeight();
}

void EmojiQuickPickRow::setCatalog(const EmojiPersonaList& all) {
    // takeAt gives up the layout item but not its widget, so both are deleted here. Gaps and the
    // stretch have a null widget, and deleting null does nothing.
    while (QLayoutItem* item = m_slots->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const EchoCodexStore& codex = EchoCodexStore::instance();
    bool first = true;
    for (const EmojiPersonaRef& persona : emoji_persona_filter::quickPicks(all)) {
        // The gap belongs to the slot and not to the tile: with the middle one of three names
        // missing, the two tiles stand 20 px apart.
        if (!first) {
            m_slots->addSpacing(kSlotGap);
        }
        first = false;
        if (persona) {
            auto* tile = new EmojiPickTile(persona, codex.isEmojiCaptured(persona->id));
            // The lambda keeps its own copy of persona, as the loop's reference is gone by the
            // time of a click.
            connect(tile, &QAbstractButton::clicked, this, [this, persona] { emit picked(persona); });
            m_slots->addWidget(tile);
        }
    }
    // The stretch takes the spare width, which keeps the tiles packed at the start of the row.
    m_slots->addStretch(1);
    fitHeight();
}

std::vector<EmojiPickTile*> EmojiQuickPickRow::tiles() const {
    std::vector<EmojiPickTile*> found;
    for (int index = 0; index < m_slots->count(); ++index) {
        // Gaps and the stretch have no widget, and the cast of null gives null, so they drop out
        // here.
        if (auto* tile = qobject_cast<EmojiPickTile*>(m_slots->itemAt(index)->widget())) {
            found.push_back(tile);
        }
    }
    return found;
}

void EmojiQuickPickRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void EmojiQuickPickRow::fitHeight() {
    // Only widths are compared, so a resize that changes just the height gives the same answer and
    // the fitting settles.
    const bool scrolls = m_strip->minimumSizeHint().width() > contentsRect().width();
    m_scroll->setFixedHeight(kRowHeight + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

#include "moc_emoji_quick_pick_row.cpp"
