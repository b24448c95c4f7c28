#pragma once

#include <functional>

#include <QColor>

#include "multiverse/planet_dock_rules.h"
#include "widgets/labelled_glyph_button.h"

// One round button of the world's dock, with its label under it on a narrow window. A disabled slot ignores taps.
class MultiverseDockSlot : public LabelledGlyphButton {
    Q_OBJECT

public:
    static constexpr int kLabelSidePadding = 6;

    MultiverseDockSlot(const DockSlotSpec& spec, QColor accent, std::function<void()> onTap, QWidget* parent = nullptr);

    const DockSlotSpec& spec() const { return m_spec; }
    DockSlotLook look() const { return dockSlotLook(m_spec); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the round face takes taps.
    bool hitButton(const QPoint& position) const override;

private:
    DockSlotSpec m_spec;
    QColor m_accent;
};
