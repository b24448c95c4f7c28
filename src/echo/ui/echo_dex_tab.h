#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

class EchoDexGridLayout;
class EchoEmptyDex;
class QLineEdit;
class QScrollArea;

// The codex page's first tab: a search field over a scrolling grid of species cards, or the empty-codex view
// alone. The page owns the search text and the filtering; the tab shows what it is given and reports edits.
class EchoDexTab : public QWidget {
    Q_OBJECT

public:
    explicit EchoDexTab(QWidget* parent = nullptr);

    // The search text the field shows (set once by the page when the tab is built; the page keeps filtering by
    // it). Does not emit queryChanged.
    void setQuery(const QString& query);
    // The entries that pass the page's search, in store order. With none and an empty search text the tab shows
    // the empty-codex view alone, without the search field. The field keeps its focus and cursor.
    void setEntries(const std::vector<EchoCodexEntry>& filtered);

signals:
    // Every change of the field's text.
    void queryChanged(const QString& text);
    // "Add to party" on an entry's detail sheet.
    void assignRequested(const EchoCodexEntry& entry);
    // A tap on an emoji persona that has a destruction power: the power lab for it.
    void powerDemoRequested(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait);

private:
    void updateView();

    QLineEdit* m_search;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    EchoDexGridLayout* m_cells;
    EchoEmptyDex* m_empty;
    bool m_noEntries = true;
};
