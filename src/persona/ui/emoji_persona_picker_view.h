#pragma once

#include <functional>

#include <QWidget>

#include "persona/emoji_catalog.h"

class EmojiPersonaGridView;
class EmojiQuickPickRow;
class QLineEdit;
class QPushButton;

// The embeddable persona picker: an optional header with Back and the title, the search field, "Keep current"
// when a persona is in force, and a scrolling area with the quick-pick row (while the field is empty) over the
// grid of the personas the search finds. Every persona of the catalog can be picked; one the echo codex has not
// captured yet carries a discovery mark. The full-screen page shows it with its header; the swarm ask panel
// embeds it without.
class EmojiPersonaPickerView : public QWidget {
    Q_OBJECT

public:
    using PickAction = std::function<void(const EmojiPersonaRef& persona)>;

    // `current` may be null (no "Keep current"); `onPick` runs with the tapped persona, or with `current` itself
    // from "Keep current"; `onBack` runs from the header's Back.
    EmojiPersonaPickerView(EmojiPersonaRef current, PickAction onPick, std::function<void()> onBack, bool showHeader,
                           QWidget* parent = nullptr);

    // The personas the grid shows, in order.
    const EmojiPersonaList& shown() const;

private:
    QWidget* header(std::function<void()> onBack);
    void applySearch(const QString& text);
    void pick(const EmojiPersonaRef& persona);

    EmojiPersonaList m_all;
    PickAction m_onPick;
    QLineEdit* m_search;
    EmojiQuickPickRow* m_quickPicks;
    EmojiPersonaGridView* m_grid;
};
