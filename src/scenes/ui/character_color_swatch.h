#pragma once

#include <QAbstractButton>
#include <QRgb>

// One part's colour in the creator's Color tab: a 28-pixel circle in the colour with a light ring. A press opens a
// menu of the eight colours the creator offers, one a row, next to the swatch; a choice is told by colorPicked.
class CharacterColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kDiameter = 28;

    explicit CharacterColorSwatch(QWidget* parent = nullptr);

    QRgb color() const { return m_color; }
    void setColor(QRgb color);

    QSize sizeHint() const override;

signals:
    void colorPicked(QRgb color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    QRgb m_color = 0xFF000000;
};
