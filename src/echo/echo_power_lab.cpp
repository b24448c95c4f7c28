/*
 * Works out the power lab's boot size, whether it may fire, and its chip texts, from the arguments
 * alone.
 */
#include "echo/echo_power_lab.h"

#include <cmath>

#include "engine/engine_render_size.h"

// The height share applies before renderSide scales and clamps: a 1000 × 500 window at ratio 2
// asks for 2000 × 520. The sides are clamped separately, so a very large window can change the
// proportions.
QSize echoPowerLabBootSize(QSizeF window, double devicePixelRatio) {
    return {renderSide(window.width(), devicePixelRatio),
            renderSide(window.height() * kEchoPowerLabBootHeightShare, devicePixelRatio)};
}

bool echoPowerLabCanFire(EchoPowerLabPhase phase) {
    return phase == EchoPowerLabPhase::ready;
}

namespace {

// The integer cast is what drops the sign: -0.4 rounds to -0.0 and becomes 0. The rounded value
// must fit in qint64.
QString wholeNumber(double value) {
    // Rounded half away from zero; a value that rounds to zero shows as 0, never as -0.
    return QString::number(static_cast<qint64>(std::round(value)));
}

}  // namespace

std::vector<EchoPowerLabChip> echoPowerLabChips(const EmojiDestructionPower& power,
                                                const std::optional<EchoTrait>& trait) {
    std::vector<EchoPowerLabChip> chips{
        {QStringLiteral("Instruct"), QString::fromStdString(power.instruct)},
        {QStringLiteral("Genes"), QString::fromStdString(power.powerKind)},
        {QStringLiteral("Magnitude"), QString::number(power.magnitude)},
        {QStringLiteral("Radius"), wholeNumber(power.radius) + QStringLiteral("m")},
    };
    // Optional chips are appended after the fixed four, so those keep their positions.
    if (power.bearing != 0) {
        chips.push_back({QStringLiteral("Bearing"), wholeNumber(power.bearing) + QStringLiteral("°")});
    }
    if (trait) {
        chips.push_back({QStringLiteral("Echo"), QStringLiteral("#") + QString::number(trait->dexNumber())});
    }
    return chips;
}
