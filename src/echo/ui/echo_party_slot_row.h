#pragma once

#include <QAbstractButton>

#include "echo/echo_party_rules.h"
#include "echo/echo_poll.h"

class AppSwitch;
class EchoSlotFrame;
class QLabel;
class QToolButton;

// One party slot as a single tap target: its number, its round frame, its label with the second line and, for a
// filled slot, the instruct-target button and the call switch. The active row is tinted cyan. A tap is
// clicked(); the row does not decide what a tap opens.
class EchoPartySlotRow : public QAbstractButton {
    Q_OBJECT

public:
    EchoPartySlotRow(const EchoLoadoutSlot& slot, bool active, QWidget* parent = nullptr);

    const EchoLoadoutSlot& slot() const { return m_slot; }
    EchoSlotState state() const { return m_state; }
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;

signals:
    // The call switch was flipped to the value.
    void callToggled(bool called);
    void instructTargetClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EchoLoadoutSlot m_slot;
    EchoSlotState m_state;
    bool m_active;
};
