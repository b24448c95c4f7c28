#pragma once

#include <QColor>
#include <QWidget>

#include "echo/echo_poll.h"

// A party slot's 44 × 44 round frame: a plus in a cyan ring for an empty slot, a warning sign in an orange
// ring for a zarniked one, and for a filled one the species' avatar ringed in its palette accent at 50 %.
class EchoSlotFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 44;

    explicit EchoSlotFrame(const EchoLoadoutSlot& slot, QWidget* parent = nullptr);

    // The ring's colour.
    QColor ringColour() const { return m_ring; }
    QSize sizeHint() const override { return {kSide, kSide}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_ring;
    QIcon m_icon;
};
