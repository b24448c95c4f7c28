#pragma once

#include <functional>

#include <QLayout>
#include <QList>

#include "echo/echo_dex_rules.h"

// The dex grid: columns by the width it is given, cells 8 apart both ways at the card aspect, rows growing down
// (its height follows its width). Another grid of cells passes its own geometry for a width.
class EchoDexGridLayout : public QLayout {
    Q_OBJECT

public:
    using Geometry = std::function<EchoDexGridGeometry(double width)>;

    explicit EchoDexGridLayout(QWidget* parent = nullptr, Geometry geometry = echoDexGridGeometry);
    ~EchoDexGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
    Geometry m_geometry;
};
