/*
 * Steps through the reveal of the training lines and gives the dialog its texts. tick alone moves
 * the state, and phase and progress are worked out from it on each call. The text functions depend
 * only on the phase and audience passed in.
 */
#include "scenes/hatch_training_reveal.h"

#include <algorithm>

HatchTrainingPhase HatchTrainingReveal::phase() const {
    if (m_complete) {
        return HatchTrainingPhase::complete;
    }
    // Without lines the reveal starts as revealed, and its first tick completes it.
    return m_shown >= m_lineCount ? HatchTrainingPhase::revealed : HatchTrainingPhase::training;
}

double HatchTrainingReveal::progress() const {
    // Keeps the division below from a zero line count.
    if (m_lineCount <= 0) {
        return 1.0;
    }
    return std::clamp(static_cast<double>(m_shown) / m_lineCount, 0.0, 1.0);
}

HatchRevealStep HatchTrainingReveal::tick() {
    // With 40 lines, ticks 1 to 40 each show a line, tick 41 completes and later ones return none.
    // The extra tick gives the revealed phase a moment of its own.
    if (m_shown < m_lineCount) {
        ++m_shown;
        return HatchRevealStep::lineShown;
    }
    if (m_complete) {
        return HatchRevealStep::none;
    }
    m_complete = true;
    return HatchRevealStep::completed;
}

QString hatchTrainingTitle(HatchTrainingPhase phase) {
    return phase == HatchTrainingPhase::complete ? QStringLiteral("Neural link established")
                                                 : QStringLiteral("Neural hatch training");
}

QString hatchTrainingStatus(HatchTrainingPhase phase, int audience) {
    switch (phase) {
        case HatchTrainingPhase::training:
            return QStringLiteral("Training in progress… Audience: %1 observing").arg(audience);
        case HatchTrainingPhase::revealed:
            return QStringLiteral("Training complete. Your buddy is linked to a zarnik thread.");
        case HatchTrainingPhase::complete:
            // Leaves the switch for the shared return, so a value outside the enum gets a text as
            // well.
            break;
    }
    return QStringLiteral("Connection sealed — your buddy is linked to a zarnik thread.");
}

QString hatchTrainingButton(HatchTrainingPhase phase) {
    // Asks the same rule that allows closing, so the label and the permission cannot disagree.
    return hatchTrainingCanClose(phase) ? QStringLiteral("OK") : QStringLiteral("Training…");
}

bool hatchTrainingCanClose(HatchTrainingPhase phase) {
    return phase != HatchTrainingPhase::training;
}
