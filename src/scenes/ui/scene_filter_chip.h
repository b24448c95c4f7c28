#pragma once

#include <QAbstractButton>

// One filter chip of the gallery: a pill with its label; the selected chip has a highlighted fill and border and a
// bold label after a check mark.
class SceneFilterChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit SceneFilterChip(const QString& label, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    bool m_selected = false;
};
