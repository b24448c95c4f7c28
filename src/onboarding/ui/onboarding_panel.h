#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// A full-width box with a rounded, bordered background (the theme's panel radius, 1 px border) whose items stack
// in a column inside the given inset.
class OnboardingPanel : public QWidget {
    Q_OBJECT

public:
    OnboardingPanel(QColor fill, QColor border, int inset, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
    QVBoxLayout* m_column;
};
