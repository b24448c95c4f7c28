#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "echo/echo_trait.h"
#include "echo/echo_unlock_catalog.h"
#include "echo/emoji_destruction_power.h"

class QVBoxLayout;

// Asks for the power lab with a power and the species it came with.
using EchoPowerPreview = std::function<void(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait)>;

// One build skill in full, as it was when the sheet opened: the sample species' hero portrait (or the skill's
// glyph), title, subtitle, description and chips; for a sample that is an emoji persona with a destruction power,
// the power's title and "Preview destruction", which closes the sheet, then runs onPreview (once).
class EchoSkillDetailSheet : public QWidget {
    Q_OBJECT

public:
    EchoSkillDetailSheet(const EchoSkillProgress& progress, EchoPowerPreview onPreview, QWidget* parent = nullptr);

private:
    void addPowerBlock(QVBoxLayout* layout, const EmojiDestructionPower& power);
    void preview();

    std::optional<EchoTrait> m_sample;
    std::optional<EmojiDestructionPower> m_power;
    EchoPowerPreview m_onPreview;
};

// Opens the detail sheet of the progress as a bottom sheet above the context; nothing waits for it.
void showEchoSkillDetailSheet(QWidget* context, const EchoSkillProgress& progress, EchoPowerPreview onPreview);
