#pragma once

#include <QAbstractButton>

#include "echo/echo_poll.h"

// One party slot in the assign sheet's grid: its position + 1, the species' portrait and "Replace" when the slot
// is filled, a plus and "Empty" otherwise (a zarniked slot too). Its height is its width / 0.82. A tap is
// clicked().
class EchoSlotPickCard : public QAbstractButton {
    Q_OBJECT

public:
    EchoSlotPickCard(int position, const EchoLoadoutSlot& slot, QWidget* parent = nullptr);

    int position() const { return m_position; }
    bool isFilled() const { return m_filled; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_position;
    bool m_filled;
    QWidget* m_body;
};
