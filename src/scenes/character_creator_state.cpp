/*
 * Guards the edits of the creator's look and converts between the size slider's steps and scales.
 * Edits and the start of saving ask canEdit or canDone first and return false, with nothing
 * changed, when refused.
 */
#include "scenes/character_creator_state.h"

#include <algorithm>
#include <cmath>

bool CharacterCreatorState::updateLook(const std::function<void(CharacterLook&)>& change) {
    if (!canEdit()) {
        return false;
    }
    // The change works on the live look in place, and the revision rises even if the callback
    // altered nothing.
    change(m_look);
    ++m_revision;
    return true;
}

bool CharacterCreatorState::selectVoiceBubble(int bubble) {
    if (!canEdit()) {
        return false;
    }
    m_look.voiceBubble = std::clamp(bubble, 0, kVoiceBubbleCount - 1);
    return true;
}

bool CharacterCreatorState::beginSaving() {
    if (!canDone()) {
        return false;
    }
    m_saving = true;
    return true;
}

QString characterCreatorHeading(const QString& nameField) {
    const QString trimmed = nameField.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Buddy") : trimmed;
}

int characterScaleStep(int scale) {
    // The division is done in double so that a scale between two steps goes to the nearest: 83
    // gives 2.6 and so step 3, where integer division would give 2.
    const double steps =
        static_cast<double>(scale - CharacterCreatorState::kMinScale) / CharacterCreatorState::kScaleStep;
    const int last =
        (CharacterCreatorState::kMaxScale - CharacterCreatorState::kMinScale) / CharacterCreatorState::kScaleStep;
    return std::clamp(static_cast<int>(std::lround(steps)), 0, last);
}

int characterScaleOfStep(int step) {
    // Step 3 gives 70 + 15 = 85; step 20 would give 170 and is held at 140.
    return std::clamp(CharacterCreatorState::kMinScale + step * CharacterCreatorState::kScaleStep,
                      CharacterCreatorState::kMinScale, CharacterCreatorState::kMaxScale);
}

QString characterScaleText(int scale) {
    return QString::number(scale) + QLatin1Char('%');
}
