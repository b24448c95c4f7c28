#pragma once

#include <optional>

#include <QWidget>

#include "echo/echo_trait.h"

class QLabel;
class QHBoxLayout;

// The strip under the codex page's header while an absorbed echo waits for a party slot: its portrait, "Echo
// ready to assign" above its label, and an "Assign" button. A tap on the button or anywhere on the strip asks
// to assign it.
class EchoPendingBanner : public QWidget {
    Q_OBJECT

public:
    explicit EchoPendingBanner(QWidget* parent = nullptr);

    // Shows the waiting echo, or hides the banner when there is none.
    void setTrait(const std::optional<EchoTrait>& trait);

signals:
    void assignRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
    QWidget* m_portrait = nullptr;
    QLabel* m_label;
    std::optional<EchoTrait> m_trait;
};
