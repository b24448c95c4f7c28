/*
 * Shows the auto-spin state on a pill and, on a click, passes the opposite state to the callback
 * without changing itself; the flag and the face follow only when setAutoSpin is called.
 */
#include "multiverse/ui/orbit_auto_spin_button.h"

#include <utility>

#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/world_palette.h"

OrbitAutoSpinButton::OrbitAutoSpinButton(std::function<void(bool autoSpin)> onChanged, QWidget* parent)
    : SurfacePill(parent) {
    setObjectName("orbitAutoSpin");
    // The flag is read at the moment of the click, so the request is the opposite of the state
    // last set.
    connect(this, &QPushButton::clicked, this, [this, onChanged = std::move(onChanged)] { onChanged(!m_autoSpin); });
    setAutoSpin(true);
}

void OrbitAutoSpinButton::setAutoSpin(bool autoSpin) {
    m_autoSpin = autoSpin;
    const OrbitAutoSpinFace face = orbitAutoSpinFace(autoSpin);
    setFace(face.accent ? world_icons::autoSpin() : world_icons::pausedRing(), face.text,
            face.accent ? QColor::fromRgba(AppColors::kWorldCyan) : AppColors::withAlpha(AppColors::kWhite, 0.6));
}

#include "moc_orbit_auto_spin_button.cpp"
