#pragma once

#include <QComboBox>

// A drop-down whose shown text is cut with an ellipsis when the field is too narrow for it.
class ElidingComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
