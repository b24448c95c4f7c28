#pragma once

#include <functional>

#include <QAbstractButton>

#include "echo/echo_trait.h"

// One captured species of the dex grid: number and capture count, portrait, name and biome · role, on a dark card
// washed with the species' hue. A tap opens the species' detail sheet, whose "Add to party" runs onAssign.
class EchoDexCard : public QAbstractButton {
    Q_OBJECT

public:
    EchoDexCard(const EchoCodexEntry& entry, std::function<void()> onAssign, QWidget* parent = nullptr);

    const EchoCodexEntry& entry() const { return m_entry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail();

    EchoCodexEntry m_entry;
    std::function<void()> m_onAssign;
};
