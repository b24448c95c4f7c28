#pragma once

#include <QString>

// The phases of the hatch training dialog: lines still coming, all shown, and the sealed link (final).
enum class HatchTrainingPhase { training, revealed, complete };

// What one reveal tick of the hatch training dialog did.
enum class HatchRevealStep { none, lineShown, completed };

// The dialog's reveal without widgets: one more line a tick; the tick after the last line completes it.
class HatchTrainingReveal {
public:
    static constexpr int kIntervalMs = 56;

    explicit HatchTrainingReveal(int lineCount) : m_lineCount(lineCount) {}

    int lineCount() const { return m_lineCount; }
    int shown() const { return m_shown; }
    bool complete() const { return m_complete; }
    HatchTrainingPhase phase() const;
    // Shown over the line count, 0..1; 1 without lines.
    double progress() const;

    // Once completed the reveal is over: the timer stops.
    HatchRevealStep tick();

private:
    int m_lineCount;
    int m_shown = 0;
    bool m_complete = false;
};

// The texts of a phase: the title, the status line (the audience while training) and the button.
QString hatchTrainingTitle(HatchTrainingPhase phase);
QString hatchTrainingStatus(HatchTrainingPhase phase, int audience);
QString hatchTrainingButton(HatchTrainingPhase phase);
// "OK" closes the dialog once every line is shown.
bool hatchTrainingCanClose(HatchTrainingPhase phase);
