#pragma once

#include <array>
#include <optional>

#include <QFuture>
#include <QWidget>

#include "chat/ai_chat_settings.h"
#include "chat/ai_chat_settings_rules.h"

class AppSwitch;
class QLabel;
class QSlider;

// The chat's inference settings: four sections of sliders and the deterministic switch over a copy of the
// settings. Every change redraws at once, so the sampling sliders follow the switch. "Reset" puts the defaults
// into the copy; "Save for all chats" closes the sheet with the copy.
class AIChatSettingsSheet : public QWidget {
    Q_OBJECT

public:
    explicit AIChatSettingsSheet(const AIChatSettings& settings, QWidget* parent = nullptr);

    const AIChatSettings& settings() const { return m_settings; }

private:
    QWidget* sliderRow(ChatSettingsSlider slider);
    QWidget* deterministicRow();
    void onSliderStep(ChatSettingsSlider slider, int step);
    void reset();
    void save();
    void refresh();

    AIChatSettings m_settings;
    std::array<QWidget*, kChatSettingsSliders.size()> m_rows{};
    std::array<QSlider*, kChatSettingsSliders.size()> m_sliders{};
    std::array<QLabel*, kChatSettingsSliders.size()> m_values{};
    AppSwitch* m_deterministic = nullptr;
};

// Opens the sheet on a copy of the settings; the future gives the edited copy when the user saves, nothing when
// the sheet is dismissed any other way.
QFuture<std::optional<AIChatSettings>> showAIChatSettingsSheet(const QWidget* context, const AIChatSettings& settings);
