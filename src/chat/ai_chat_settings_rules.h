#pragma once

#include <array>

#include <QString>

#include "chat/ai_chat_settings.h"

// The sliders of the chat's inference settings sheet, in the sheet's order. Each edits one field over a range in
// equal steps; the field itself may lie outside that range.
enum class ChatSettingsSlider : int {
    maxReplyTokens = 0,
    minTokens = 1,
    ragTopK = 2,
    temperature = 3,
    topK = 4,
    repetitionPenalty = 5,
    repetitionWindow = 6,
    maxConsecutiveRepeats = 7,
    noRepeatNgram = 8,
};

inline constexpr std::array<ChatSettingsSlider, 9> kChatSettingsSliders = {ChatSettingsSlider::maxReplyTokens,
                                                                           ChatSettingsSlider::minTokens,
                                                                           ChatSettingsSlider::ragTopK,
                                                                           ChatSettingsSlider::temperature,
                                                                           ChatSettingsSlider::topK,
                                                                           ChatSettingsSlider::repetitionPenalty,
                                                                           ChatSettingsSlider::repetitionWindow,
                                                                           ChatSettingsSlider::maxConsecutiveRepeats,
                                                                           ChatSettingsSlider::noRepeatNgram};

struct ChatSettingsSliderRange {
    double min = 0;
    double max = 0;
    int divisions = 1;
    // A real field (two decimals) rather than an integer one.
    bool real = false;
};

namespace chat_settings_rules {

QString label(ChatSettingsSlider slider);
ChatSettingsSliderRange range(ChatSettingsSlider slider);
// Temperature and top-K sampling only move while deterministic decoding is off.
bool enabled(const AIChatSettings& settings, ChatSettingsSlider slider);
// The step (0..divisions) the thumb sits at: the field limited to the range, at the nearest step.
int thumbStep(const AIChatSettings& settings, ChatSettingsSlider slider);
// The slider's position at a step; the last step is the maximum itself.
double stepPosition(ChatSettingsSlider slider, int step);
// Stores a position: integer fields rounded half away from zero, real fields as they are.
void setFromPosition(AIChatSettings& settings, ChatSettingsSlider slider, double position);
// The field's own value: an integer in decimal, a real with exactly two decimals.
QString valueText(const AIChatSettings& settings, ChatSettingsSlider slider);

}  // namespace chat_settings_rules
