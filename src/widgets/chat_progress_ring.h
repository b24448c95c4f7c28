#pragma once

#include <optional>

#include <QWidget>

class QPainter;
class QVariantAnimation;

// The ring's picture in the square `box`: the done part (0..1) of the circle from the top, clockwise, or without a
// known end a 270° arc turned by `angle` degrees.
void paintProgressRing(QPainter& painter, const QRectF& box, QRgb ink, std::optional<double> progress, int angle);

// A spinning arc, for work without a known end.
class ChatProgressRing : public QWidget {
    Q_OBJECT

public:
    ChatProgressRing(int size, QRgb ink, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRgb m_ink;
    QVariantAnimation* m_spin;
};
