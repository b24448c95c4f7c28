#pragma once

#include "multiverse/player_surface_hud_rules.h"
#include "widgets/labelled_glyph_button.h"

// A square button of the surface HUD with its label under it. It takes taps only while its spec is enabled.
class PlayerSurfaceHudButton : public LabelledGlyphButton {
    Q_OBJECT

public:
    static constexpr int kLabelGap = 3;
    // The label's box is this much wider than the square.
    static constexpr int kLabelExtraWidth = 8;

    explicit PlayerSurfaceHudButton(const HudButtonSpec& spec, QWidget* parent = nullptr);

    void setSpec(const HudButtonSpec& spec);
    const HudButtonSpec& spec() const { return m_spec; }
    HudButtonLook look() const { return hudButtonLook(m_spec); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    HudButtonSpec m_spec;
};
