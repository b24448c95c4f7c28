#pragma once

#include <vector>

#include <QWidget>

#include "chat/chat_chrome_rules.h"

class ChatStatChipView;
class SidewaysStrip;

// The statistics chips: wrapped onto as many lines as they need, or, when compact, on a single line 30 px high
// that scrolls sideways (with the vertical wheel too, and with a drag).
class ChatStatsRow : public QWidget {
    Q_OBJECT

public:
    ChatStatsRow(const std::vector<ChatStatChip>& chips, bool compact, QWidget* parent = nullptr);

    const std::vector<ChatStatChipView*>& chips() const { return m_chips; }
    // The sideways line of the compact row; null otherwise.
    SidewaysStrip* strip() const { return m_strip; }
    // Shows the chips, keeping the views of those already shown in their places.
    void setChips(const std::vector<ChatStatChip>& chips);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped(ChatChipAction action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the chips at the width; returns the height they take.
    int arrange(int width, bool apply) const;

    bool m_compact;
    SidewaysStrip* m_strip = nullptr;
    // What holds the chips: the row, or the strip's line when compact.
    QWidget* m_holder;
    std::vector<ChatStatChipView*> m_chips;
};
