#pragma once

#include <functional>

#include <QPainterPath>
#include <QString>

#include "widgets/planet_overlay_shell.h"

// The frame of a swarm panel over the world: the overlay shell in the swarm's violet with the close action as its
// back action, and as its body a column in which the body fills the height and the footer, when there is one,
// sits below it across the full width.
class SwarmPanelShell : public PlanetOverlayShell {
    Q_OBJECT

public:
    // Takes the body and the footer (may be null) over.
    SwarmPanelShell(bool loading, const QPainterPath& icon, const QString& title, const QString& subtitle,
                    std::function<void()> onClose, QWidget* body, QWidget* footer, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QWidget* footer() const { return m_footer; }

private:
    QWidget* m_content;
    QWidget* m_footer;
};
