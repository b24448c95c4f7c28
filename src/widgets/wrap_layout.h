#pragma once

#include <QLayout>
#include <QList>

// Items at their size hints in rows that wrap at the layout's width, each row at the left or centred; a fixed gap
// between items and between rows. Its height follows its width.
class WrapLayout : public QLayout {
    Q_OBJECT

public:
    enum class Rows { left, centred };

    explicit WrapLayout(int spacing, Rows rows = Rows::left, QWidget* parent = nullptr);
    ~WrapLayout() override;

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
    Rows m_rows;
};
