#include "widgets/glyph_icon.h"

#include <algorithm>
#include <utility>

#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include "widgets/app_theme.h"

namespace {

constexpr double kGlyphGrid = 24.0;
// A disabled control's glyph takes the disabled text's look: the surface's text colour at this opacity, whatever its
// ink (a dark ink made for a filled button would vanish on the disabled fill).
constexpr double kDisabledOpacity = 0.38;

// Paints the path in its ink, scaled into the requested rectangle; in the disabled text's colour for a disabled
// control.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QPainterPath glyph, QColor ink) : m_glyph(std::move(glyph)), m_ink(ink) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kGlyphGrid, side / kGlyphGrid);
        const QColor ink = mode == QIcon::Disabled
                               ? AppColors::withAlpha(AppTheme::scheme().onSurface.rgb(), kDisabledOpacity)
                               : m_ink;
        painter->fillPath(m_glyph, ink);
        painter->restore();
    }

    // The default pixmap starts uninitialised; the glyph needs a transparent one.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(m_glyph, m_ink); }

private:
    QPainterPath m_glyph;
    QColor m_ink;
};

}  // namespace

QIcon glyphIcon(const QPainterPath& glyph, const QColor& ink) {
    return QIcon(new GlyphIconEngine(glyph.simplified(), ink));
}
