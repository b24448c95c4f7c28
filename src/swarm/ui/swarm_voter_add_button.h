#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>

// A tile that fills its row's width: the icon above the label, tinted in the colour. A tap runs the action.
class SwarmVoterAddButton : public QAbstractButton {
    Q_OBJECT

public:
    SwarmVoterAddButton(const QString& label, const QPainterPath& icon, QColor colour, std::function<void()> onTap,
                        QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath m_icon;
    QColor m_colour;
};
