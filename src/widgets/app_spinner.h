#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning arc in one colour; it turns only while shown.
class AppSpinner : public QWidget {
    Q_OBJECT

public:
    explicit AppSpinner(QColor ink, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_ink;
    QTimer m_turn;
    int m_angle = 0;
};
