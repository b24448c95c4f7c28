#pragma once

#include <QAbstractButton>

#include "chat/chat_chrome_rules.h"

// One statistics chip: "label value" on one line; a chip with a tap ends in an open-in-new mark and is a button,
// one without ignores the pointer.
class ChatStatChipView : public QAbstractButton {
    Q_OBJECT

public:
    explicit ChatStatChipView(const ChatStatChip& chip, QWidget* parent = nullptr);

    const ChatStatChip& chip() const { return m_chip; }
    // Shows another chip in place; the view stays the one under the pointer.
    void setChip(const ChatStatChip& chip);
    bool tappable() const { return m_chip.action != ChatChipAction::none; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();

    ChatStatChip m_chip;
};
