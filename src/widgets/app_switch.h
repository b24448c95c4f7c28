#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track with a round thumb, the track in the accent while on. It is a checkable
// button, so toggled(bool) reports every change and clicked(bool) every change the user makes.
class AppSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit AppSwitch(QColor accent, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
};
