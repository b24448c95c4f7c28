#pragma once

#include <QLabel>

// A one-line plain-text label that cuts its text with an ellipsis when it is too narrow; text() stays whole.
class EchoElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit EchoElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
