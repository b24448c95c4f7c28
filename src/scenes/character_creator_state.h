#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "scenes/character_look.h"

// The tabs of the creator's bottom panel, in bar order.
enum class CharacterCreatorTab : int { name = 0, size = 1, color = 2, face = 3 };

// The creator page's state without widgets: the live look and its revision, ready and saving, the tab. The page's
// controls read what they may do from here.
class CharacterCreatorState {
public:
    static constexpr int kMinScale = 70;
    static constexpr int kMaxScale = 140;
    static constexpr int kScaleStep = 5;
    static constexpr int kVoiceBubbleCount = 3;

    const CharacterLook& look() const { return m_look; }
    // Raised by one on every change of the look made through updateLook.
    std::uint64_t revision() const { return m_revision; }
    bool ready() const { return m_ready; }
    bool saving() const { return m_saving; }
    CharacterCreatorTab tab() const { return m_tab; }

    // The view booted and sent the look.
    void setReady() { m_ready = true; }
    void selectTab(CharacterCreatorTab tab) { m_tab = tab; }

    // The name field, the slider, the swatches and the chips.
    bool canEdit() const { return m_ready; }
    bool canDone() const { return m_ready && !m_saving; }
    bool canGoBack() const { return !m_saving; }

    // Applies the change to the look and raises the revision; nothing before the view is ready.
    bool updateLook(const std::function<void(CharacterLook&)>& change);
    // The voice bubble clamped to 0..2, the revision kept; nothing before the view is ready.
    bool selectVoiceBubble(int bubble);
    // Starts the Done action when it may run; false when not ready or already saving.
    bool beginSaving();
    void endSaving() { m_saving = false; }

private:
    CharacterLook m_look;
    std::uint64_t m_revision = 0;
    bool m_ready = false;
    bool m_saving = false;
    CharacterCreatorTab m_tab = CharacterCreatorTab::name;
};

// The name the Name tab's heading shows: the field's text trimmed, or "Buddy" when nothing is left.
QString characterCreatorHeading(const QString& nameField);
// The size slider's step 0..14 for a scale, and the scale of a step (70..140 in steps of 5).
int characterScaleStep(int scale);
int characterScaleOfStep(int step);
// "100%".
QString characterScaleText(int scale);
