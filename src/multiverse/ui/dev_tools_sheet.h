#pragma once

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "multiverse/multiverse_dev_tools_actions.h"

class DevToolsStore;
class OnboardingStore;
class ZoziZadivoAudioToggle;

// The developer tools: the frame-rate overlay switch, replaying the hatch intro on the running world (through the
// actions it was opened with) and clearing the flag that the intro was seen, so the next cold start plays it.
// It keeps no state of its own; the switch follows the developer store.
class DevToolsSheet : public QWidget {
    Q_OBJECT

public:
    DevToolsSheet(MultiverseDevToolsActions actions, DevToolsStore& devTools, OnboardingStore& onboarding,
                  QWidget* parent = nullptr);

private:
    void playHatchIntro();
    void resetHatchIntro();

    MultiverseDevToolsActions m_actions;
    DevToolsStore& m_devTools;
    OnboardingStore& m_onboarding;
    ZoziZadivoAudioToggle* m_fpsToggle;
};

// Opens the sheet with the world's actions as a modal bottom sheet above the context, over the application's
// developer and onboarding stores; the future completes when it closes.
QFuture<QVariant> showDevToolsSheet(QWidget* context, MultiverseDevToolsActions actions);
