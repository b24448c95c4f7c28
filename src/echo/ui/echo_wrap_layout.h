#pragma once

#include <QLayout>
#include <QList>

// Items at their size hints in rows that wrap at the layout's width, each row centred; a fixed gap between
// items and between rows. Its height follows its width.
class EchoWrapLayout : public QLayout {
    Q_OBJECT

public:
    explicit EchoWrapLayout(int spacing, QWidget* parent = nullptr);
    ~EchoWrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in the rectangle (only measures when apply is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};
