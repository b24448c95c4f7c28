#pragma once

#include <QWidget>

class QVariantAnimation;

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
