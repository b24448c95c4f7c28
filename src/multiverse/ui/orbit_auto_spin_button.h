#pragma once

#include <functional>

#include "multiverse/ui/surface_pill.h"

// The orbit view's pill showing whether the planet turns by itself; a tap asks for the opposite.
class OrbitAutoSpinButton : public SurfacePill {
    Q_OBJECT

public:
    explicit OrbitAutoSpinButton(std::function<void(bool autoSpin)> onChanged, QWidget* parent = nullptr);

    void setAutoSpin(bool autoSpin);
    bool autoSpin() const { return m_autoSpin; }

private:
    bool m_autoSpin = true;
};
