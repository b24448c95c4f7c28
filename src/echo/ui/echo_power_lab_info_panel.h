#pragma once

#include <optional>

#include <QScrollArea>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

// The power lab's panel under the arena, scrolling, with rounded top corners: the emoji beside the power's name,
// title and kind, its description, the chips of its data and, once the emoji was found in the world, the violet
// line that says so.
class EchoPowerLabInfoPanel : public QScrollArea {
    Q_OBJECT

public:
    EchoPowerLabInfoPanel(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait,
                          QWidget* parent = nullptr);
};
