#pragma once

#include <functional>

#include <QWidget>

#include "swarm/swarm_records.h"

// One voter as a chip (see swarm_member_chip_painter.h); a tap on its close mark runs the remove action.
class SwarmMemberChip : public QWidget {
    Q_OBJECT

public:
    SwarmMemberChip(SwarmMember member, std::function<void()> onRemove, QWidget* parent = nullptr);

    const SwarmMember& member() const { return m_member; }
    // The close mark's box, in the chip's coordinates.
    QRect closeMark() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SwarmMember m_member;
    std::function<void()> m_onRemove;
    bool m_closeLit = false;
};
