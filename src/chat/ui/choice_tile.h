#pragma once

#include <QColor>
#include <QIcon>
#include "widgets/tap_control.h"

class QLabel;

// A tappable row of a sheet's list: an icon, a title and an optional small subtitle; a chosen tile sits on a
// rounded tinted background and may take another icon ink. It is one choice of its list, with the title as its name.
class ChoiceTile : public TapControl {
    Q_OBJECT

public:
    struct Look {
        QColor chosenBackground;
        QIcon icon;
        QIcon chosenIcon;  // the icon while chosen; null keeps `icon`
    };

    ChoiceTile(const QString& title, const QString& subtitle, Look look, QWidget* parent = nullptr);

    bool isChosen() const { return m_chosen; }
    bool isChecked() const override { return m_chosen; }
    void press() override { emit tapped(); }
    void setChosen(bool chosen);
    QString title() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Look m_look;
    bool m_chosen = false;
    QLabel* m_icon;
    QLabel* m_title;
};
