#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPushButton>

// A rounded pill over the world: a glyph and a short text in one ink, on the prompts' dark card.
class SurfacePill : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;

    explicit SurfacePill(QWidget* parent = nullptr);

    void setFace(const QPainterPath& glyph, const QString& text, const QColor& ink);
    QColor ink() const { return m_ink; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QColor m_ink;
};
