#pragma once

#include <QStyledItemDelegate>

// Paints one model row as a card: the leading mark (check or brain on a tinted rounded square), the title over the
// status line (amber while its job runs) and the chips, and at the right the job's progress ring or a chevron. The
// border is amber while active, green with an .entity file, faint otherwise. Rings without a known end turn with
// the delegate's angle.
class ModelListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 88;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setSpinnerAngle(int degrees) { m_angle = degrees; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_angle = 0;
};
