#pragma once

#include <vector>

#include <QWidget>

#include "chat/chat_chrome_rules.h"

class ChatStatChipView;

// The statistics chips, wrapped onto as many lines as they need (closer together when compact): a row that
// scrolled sideways would hide the chips past the edge from a pointer without a sideways wheel.
class ChatStatsRow : public QWidget {
    Q_OBJECT

public:
    ChatStatsRow(const std::vector<ChatStatChip>& chips, bool compact, QWidget* parent = nullptr);

    const std::vector<ChatStatChipView*>& chips() const { return m_chips; }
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
    std::vector<ChatStatChipView*> m_chips;
};
