#pragma once

#include <functional>

#include <QAbstractButton>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

// One captured species of the dex grid: number and capture count, portrait, name and biome · role, on a dark card
// washed with the species' hue. A tap on an emoji persona that has a destruction power runs onPowerDemo with
// it; on any other species it opens the detail sheet, whose "Add to party" runs onAssign.
class EchoDexCard : public QAbstractButton {
    Q_OBJECT

public:
    EchoDexCard(const EchoCodexEntry& entry, std::function<void()> onAssign,
                std::function<void(const EmojiDestructionPower&)> onPowerDemo, QWidget* parent = nullptr);

    const EchoCodexEntry& entry() const { return m_entry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail();

    EchoCodexEntry m_entry;
    std::function<void()> m_onAssign;
    std::function<void(const EmojiDestructionPower&)> m_onPowerDemo;
};
