#pragma once

#include <vector>

#include <QWidget>

#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

class EchoPartySlotRow;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The codex page's party tab: one scrolling list of the party commands (call all, retract all, the waiting
// echo), a hint, a warning while the codex is empty, and the eight slot rows. It only reports what the user
// asks for; the page changes the engine and hands the tab the new poll.
class EchoPartyTab : public QWidget {
    Q_OBJECT

public:
    explicit EchoPartyTab(QWidget* parent = nullptr);

    // Rebuilds the rows from the poll; `offerPending` is whether the page gives the assign-pending callback
    // (the page passes poll.pendingAssign). Keeps the scroll position across updates.
    void setPoll(const EchoPoll& poll, const std::vector<EchoCodexEntry>& entries, bool offerPending);

    // The rows for the slots 0..7 of the last poll.
    const std::vector<EchoPartySlotRow*>& rows() const { return m_rows; }
    // The button that assigns the waiting echo; null while it is not offered.
    QPushButton* pendingButton() const { return m_pending; }
    QScrollArea* scrollArea() const { return m_scroll; }

signals:
    void pickSpeciesRequested(int slotIndex);
    void slotMenuRequested(int slotIndex, const EchoLoadoutSlot& slot);
    void callRequested(int slotIndex, bool called);
    void callAllRequested();
    void retractAllRequested();
    void instructTargetRequested(int slotIndex);
    void assignPendingRequested();

private:
    void addPendingButton(const EchoTrait& trait);
    void addRow(int index, const EchoLoadoutSlot& slot, bool active);

    QScrollArea* m_scroll;
    // What setPoll rebuilds, below the command buttons.
    QVBoxLayout* m_body;
    std::vector<EchoPartySlotRow*> m_rows;
    QPushButton* m_pending = nullptr;
};
