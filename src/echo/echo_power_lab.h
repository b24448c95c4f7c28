#pragma once

#include <optional>
#include <vector>

#include <QSize>
#include <QSizeF>
#include <QString>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

// The power lab's rules, widget-free: its phases, its boot size and the chips under the arena.

// Where the lab's arena stands; nothing retries a failed boot.
enum class EchoPowerLabPhase {
    starting,  // the engine is not chosen or the boot is not under way yet
    booting,   // the boot (or the GPU release before it) runs
    ready,     // the arena is booted: frames, input and fires reach the engine
    failed,    // the boot ended with an error, shown in the arena
};

inline constexpr const char* kEchoPowerLabStarting = "starting…";
inline constexpr const char* kEchoPowerLabLoading = "loading arena…";
inline constexpr const char* kEchoPowerLabArenaHint = "Echo runs in · orange ring = spawn radius";
inline constexpr const char* kEchoPowerLabFoundLine =
    "Found in the world — available for party and wild echo instructs";
// The share of the window's height the boot asks the engine for, before the arena's real size is known.
inline constexpr double kEchoPowerLabBootHeightShare = 0.52;

// The boot's render size: the window's width and 0.52 of its height, × the device pixel ratio, rounded, each side
// clamped to 64..2048.
QSize echoPowerLabBootSize(QSizeF window, double devicePixelRatio);

// "Instruct" and "Replay" fire only in a ready arena.
bool echoPowerLabCanFire(EchoPowerLabPhase phase);

// One chip under the arena: "<label> · <value>".
struct EchoPowerLabChip {
    QString label;
    QString value;

    QString text() const { return label + QStringLiteral(" · ") + value; }
    bool operator==(const EchoPowerLabChip&) const = default;
};

// The chips in order: instruct, genes (the power kind), magnitude, radius in whole metres, the bearing in whole
// degrees when it is not 0, and the echo's dex number when the lab shows a trait.
std::vector<EchoPowerLabChip> echoPowerLabChips(const EmojiDestructionPower& power,
                                                const std::optional<EchoTrait>& trait);
