#pragma once

#include <QAbstractButton>

#include "echo/echo_trait.h"

// One species of the trait picker as a tap target: its portrait, its label and "#number · biome · ×count".
class EchoTraitPickerRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit EchoTraitPickerRow(const EchoCodexEntry& entry, QWidget* parent = nullptr);

    const EchoCodexEntry& entry() const { return m_entry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EchoCodexEntry m_entry;
};
