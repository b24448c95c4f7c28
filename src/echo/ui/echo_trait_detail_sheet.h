#pragma once

#include <functional>

#include <QWidget>

#include "echo/echo_trait.h"

// A captured species in full: hero portrait, number and name, subtitle, "Add to party" and four facts. "Add to
// party" closes the sheet, then runs onAssign (once).
class EchoTraitDetailSheet : public QWidget {
    Q_OBJECT

public:
    EchoTraitDetailSheet(const EchoCodexEntry& entry, std::function<void()> onAssign, QWidget* parent = nullptr);

private:
    void addToParty();

    std::function<void()> m_onAssign;
};

// Opens the detail sheet of the entry as a bottom sheet above the context; nothing waits for it.
void showEchoTraitDetailSheet(QWidget* context, const EchoCodexEntry& entry, std::function<void()> onAssign);
