#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>

class QLabel;

// A tinted card of the LAN links: a mark and a bold title in the card's colour, and plain lines under them.
class PlexStatusCard : public QWidget {
    Q_OBJECT

public:
    PlexStatusCard(const QColor& color, const QPainterPath& mark, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // One line per text; an empty text leaves the card without lines.
    void setLines(const QString& lines);

    QString title() const;
    QString lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QLabel* m_title = nullptr;
    QLabel* m_lines = nullptr;
};
