#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QFuture>
#include <QWidget>

#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

class EchoSlotPickCard;
class KessalEngine;

// The assign sheet's content: a floating card glowing in the trait's hue with a drag handle, the trait's
// portrait and label, a line of help and a fixed grid of the eight slots (four columns, two rows). The slots
// are those it was opened with. A tap on a slot reports its position.
class EchoAssignSheet : public QWidget {
    Q_OBJECT

public:
    EchoAssignSheet(const EchoTrait& trait, const EchoLoadout& loadout, QWidget* parent = nullptr);

    const EchoTrait& trait() const { return m_trait; }
    // The slot cards by position 0..7.
    const std::vector<EchoSlotPickCard*>& cards() const { return m_cards; }

signals:
    void picked(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect() const;

    EchoTrait m_trait;
    std::vector<EchoSlotPickCard*> m_cards;
};

// Opens the assign sheet over the poll's slots: `assignPending` puts the echo the engine holds after a capture
// into the picked slot, otherwise the trait's species. When the engine refuses, the error notice "Could not
// assign — try another slot" shows and the sheet stays open; when it accepts, the codex is stored, the sheet
// closes and onDone is called. The future completes when the sheet is closed.
QFuture<void> showEchoAssignSheet(QWidget* context, std::shared_ptr<KessalEngine> engine, EchoTrait trait,
                                  bool assignPending, std::function<void()> onDone, EchoPoll poll);
