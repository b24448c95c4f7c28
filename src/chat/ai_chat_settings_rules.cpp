/*
 * Holds the rules behind the sliders of the settings sheet, apart from any widget. A slider is
 * mapped to its field by realField or integerField, and to its limits and step count by range.
 * thumbStep goes from field to step, stepPosition from step to position, and setFromPosition from
 * position back to the field. Reading never changes a field, so a value outside a slider's range
 * survives until a position is stored.
 */
#include "chat/ai_chat_settings_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace chat_settings_rules {
namespace {

// The integer field a slider edits (const or not, as the record); none for the two real ones.
template <typename Settings>
auto integerField(Settings& settings, ChatSettingsSlider slider) -> decltype(&settings.max_reply_tokens) {
    switch (slider) {
        case ChatSettingsSlider::maxReplyTokens:
            return &settings.max_reply_tokens;
        case ChatSettingsSlider::minTokens:
            return &settings.min_tokens;
        case ChatSettingsSlider::ragTopK:
            return &settings.rag_top_k;
        case ChatSettingsSlider::topK:
            return &settings.top_k;
        case ChatSettingsSlider::repetitionWindow:
            return &settings.repetition_window;
        case ChatSettingsSlider::maxConsecutiveRepeats:
            return &settings.max_consecutive_repeats;
        case ChatSettingsSlider::noRepeatNgram:
            return &settings.no_repeat_ngram;
        // The real sliders are named instead of caught by a default, so a compiler that checks
        // switches over enums can point out a new slider that was not added here.
        case ChatSettingsSlider::temperature:
        case ChatSettingsSlider::repetitionPenalty:
            break;
    }
    return nullptr;
}

// The return type follows the record: a const one gives a pointer to read through, as in
// valueText, and a mutable one a pointer to write through, as in setFromPosition.
template <typename Settings>
auto realField(Settings& settings, ChatSettingsSlider slider) -> decltype(&settings.temperature) {
    switch (slider) {
        case ChatSettingsSlider::temperature:
            return &settings.temperature;
        case ChatSettingsSlider::repetitionPenalty:
            return &settings.repetition_penalty;
        default:
            return nullptr;
    }
}

// Each slider must belong to exactly one of the two lookups: null from realField is what leads to
// integerField, whose result is then relied on to be set.
double fieldValue(const AIChatSettings& settings, ChatSettingsSlider slider) {
    if (const double* real = realField(settings, slider)) {
        return *real;
    }
    return static_cast<double>(*integerField(settings, slider));
}

}  // namespace

QString label(ChatSettingsSlider slider) {
    switch (slider) {
        case ChatSettingsSlider::maxReplyTokens:
            return QStringLiteral("Max reply tokens");
        case ChatSettingsSlider::minTokens:
            return QStringLiteral("Min tokens before stop");
        case ChatSettingsSlider::ragTopK:
            return QStringLiteral("Chunks per message (top-K)");
        case ChatSettingsSlider::temperature:
            return QStringLiteral("Temperature");
        case ChatSettingsSlider::topK:
            return QStringLiteral("Top-K sampling");
        case ChatSettingsSlider::repetitionPenalty:
            return QStringLiteral("Repetition penalty");
        case ChatSettingsSlider::repetitionWindow:
            return QStringLiteral("Repetition window");
        case ChatSettingsSlider::maxConsecutiveRepeats:
            return QStringLiteral("Max consecutive repeats");
        case ChatSettingsSlider::noRepeatNgram:
            return QStringLiteral("No-repeat n-gram");
    }
    return {};
}

// A step is (max - min) / divisions wide: 56 tokens for the reply limit (448 / 8), 0.1 for the
// temperature, 0.05 for the repetition penalty. For the integer sliders the width is a whole
// number, so every step lands on a value the field can hold exactly. Keep that when changing a
// range.
ChatSettingsSliderRange range(ChatSettingsSlider slider) {
    switch (slider) {
        case ChatSettingsSlider::maxReplyTokens:
            return {64, 512, 8};
        case ChatSettingsSlider::minTokens:
            return {1, 32, 31};
        case ChatSettingsSlider::ragTopK:
            return {0, 12, 12};
        case ChatSettingsSlider::temperature:
            return {0.0, 1.5, 15, true};
        case ChatSettingsSlider::topK:
            return {1, 80, 79};
        case ChatSettingsSlider::repetitionPenalty:
            return {1.0, 1.5, 10, true};
        case ChatSettingsSlider::repetitionWindow:
            return {16, 128, 14};
        case ChatSettingsSlider::maxConsecutiveRepeats:
            return {1, 6, 5};
        case ChatSettingsSlider::noRepeatNgram:
            return {0, 6, 6};
    }
    return {};
}

// Only answers the question: setFromPosition does not ask it, and the two fields keep their values
// while their sliders are off.
bool enabled(const AIChatSettings& settings, ChatSettingsSlider slider) {
    const bool sampling = slider == ChatSettingsSlider::temperature || slider == ChatSettingsSlider::topK;
    return !sampling || !settings.deterministic;
}

int thumbStep(const AIChatSettings& settings, ChatSettingsSlider slider) {
    const ChatSettingsSliderRange r = range(slider);
    // Limits a copy, not the field: with 2000 reply tokens the thumb sits at the last step (512),
    // while the setting stays 2000.
    const double value = std::clamp(fieldValue(settings, slider), r.min, r.max);
    // A repetition window of 70 gives (70 - 16) / 112 * 14 = 6.75, so step 7. Rounding also
    // absorbs floating-point error, where cutting off could land one step too low. The division
    // needs max above min, as each case of range has it.
    return static_cast<int>(std::lround((value - r.min) / (r.max - r.min) * r.divisions));
}

double stepPosition(ChatSettingsSlider slider, int step) {
    const ChatSettingsSliderRange r = range(slider);
    // Steps outside the slider are pulled to its ends: step 20 of the temperature counts as 15.
    const int clamped = std::clamp(step, 0, r.divisions);
    // Step 7 of the repetition window gives 16 + 112 * 7 / 14 = 72. The last step skips the
    // arithmetic, so rounding error cannot leave it just beside the maximum.
    return clamped == r.divisions ? r.max : r.min + (r.max - r.min) * clamped / r.divisions;
}

void setFromPosition(AIChatSettings& settings, ChatSettingsSlider slider, double position) {
    if (double* real = realField(settings, slider)) {
        *real = position;
        // Returns before the integer branch, since integerField has no field for a real slider.
        return;
    }
    // Positions stay within a slider's small range, so the rounded value always fits.
    *integerField(settings, slider) = static_cast<std::int64_t>(std::round(position));
}

// Shows the field and not the thumb, so a value beyond the range appears as it is: "2000" beside a
// thumb at 512. A penalty of 1.1 reads "1.10".
QString valueText(const AIChatSettings& settings, ChatSettingsSlider slider) {
    if (const double* real = realField(settings, slider)) {
        return QString::number(*real, 'f', 2);
    }
    return QString::number(*integerField(settings, slider));
}

}  // namespace chat_settings_rules
