/*
 * Stacks the body and the optional footer into one column before the base class is built, since
 * PlanetOverlayShell takes a single body widget. The shell keeps plain pointers to both parts for
 * its accessors.
 */
#include "swarm/ui/swarm_panel_shell.h"

#include <utility>

#include <QVBoxLayout>

#include "base/app_palette.h"

namespace {

// The layout makes both widgets children of the column. Only the body has a stretch factor, so it
// takes the spare height.
QWidget* bodyColumn(QWidget* body, QWidget* footer) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body, 1);
    if (footer != nullptr) {
        layout->addWidget(footer);
    }
    return column;
}

}  // namespace

SwarmPanelShell::SwarmPanelShell(bool loading, const QPainterPath& icon, const QString& title, const QString& subtitle,
                                 std::function<void()> onClose, QWidget* body, QWidget* footer, QWidget* parent)
    : PlanetOverlayShell(icon, title, subtitle, QColor::fromRgba(AppColors::kSwarmViolet), std::move(onClose),
                         bodyColumn(body, footer), loading, parent),
      m_content(body),
      m_footer(footer) {
    setObjectName("swarmPanelShell");
}

#include "moc_swarm_panel_shell.cpp"
