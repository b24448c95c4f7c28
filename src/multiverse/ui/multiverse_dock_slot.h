#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>

#include "multiverse/planet_dock_rules.h"

// One round button of the world's dock, with its label under it on a narrow window. A disabled slot ignores taps.
class MultiverseDockSlot : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kLabelSidePadding = 6;

    MultiverseDockSlot(const DockSlotSpec& spec, QColor accent, std::function<void()> onTap, QWidget* parent = nullptr);

    const DockSlotSpec& spec() const { return m_spec; }
    DockSlotLook look() const { return dockSlotLook(m_spec); }
    // The round button inside the slot.
    QRect buttonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QFont labelFont() const;

    DockSlotSpec m_spec;
    QColor m_accent;
};
