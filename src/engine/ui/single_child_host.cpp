/*
 * Keeps a single child filling the host through a layout without margins.
 */
#include "engine/ui/single_child_host.h"

#include <QVBoxLayout>

SingleChildHost::SingleChildHost(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
}

void SingleChildHost::setChild(QWidget* child) {
    // Without this, setting the current child again would delete it.
    if (child == m_child) {
        return;
    }
    if (m_child != nullptr) {
        // deleteLater() waits for the event loop; hiding frees the layout space now.
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child != nullptr) {
        layout()->addWidget(m_child);
    }
}

#include "moc_single_child_host.cpp"
