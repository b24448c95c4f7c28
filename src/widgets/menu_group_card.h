#pragma once

#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

// A rounded card grouping menu rows: a faint fill, a border in the accent, and a header of a short accent bar
// beside the title over the subtitle; the rows under it take the card's width.
class MenuGroupCard : public QWidget {
    Q_OBJECT

public:
    // Takes the rows over.
    MenuGroupCard(const QString& title, const QString& subtitle, QColor accent, const std::vector<QWidget*>& children,
                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
};
