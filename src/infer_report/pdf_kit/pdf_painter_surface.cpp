/*
 * Turns surface calls into QPainter operations on a paged device, with coordinates in page points
 * from the paper's corner. One painter stays open from the first successful beginPage until
 * finish, and page changes go through the device. Clips and rotations share the painter's
 * save/restore stack, so they must be closed in the reverse order of their opening.
 */
#include "infer_report/pdf_kit/pdf_painter_surface.h"

#include <numbers>

#include <QPagedPaintDevice>

namespace pdf_kit {

PdfPainterSurface::PdfPainterSurface(QPagedPaintDevice& device, const PdfFonts& fonts, double margin)
    : m_device(device), m_fonts(fonts), m_margin(margin) {}

// Returns false if painting never started; the short circuit then keeps end() from being called on
// an inactive painter.
bool PdfPainterSurface::finish() {
    return m_started && m_painter.end();
}

void PdfPainterSurface::beginPage() {
    if (!m_started) {
        m_started = m_painter.begin(&m_device);
        if (!m_started) {
            return;
        }
    } else {
        // begin() already opened the first page, so only later calls ask for a new one.
        m_device.newPage();
    }
    // Without the reset the margin shift would add up from page to page.
    m_painter.resetTransform();
    // The surface speaks page points; the painter starts at the content's top left.
    m_painter.translate(-m_margin, -m_margin);
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void PdfPainterSurface::textRun(const QString& text, const TextStyle& style, QPointF baseline, const QRectF&, int) {
    m_painter.setFont(m_fonts.font(style));
    m_painter.setPen(style.color);
    m_painter.drawText(baseline, text);
}

void PdfPainterSurface::fillRect(const QRectF& rect, const QColor& color) {
    m_painter.fillRect(rect, color);
}

void PdfPainterSurface::line(QPointF from, QPointF to, const Line& line) {
    QPen pen(line.color);
    pen.setWidthF(line.width);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(from, to);
}

void PdfPainterSurface::fillEllipse(const QRectF& rect, const QColor& color) {
    // An outline would reach beyond the rectangle by half the pen's width.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(color);
    m_painter.drawEllipse(rect);
    m_painter.setBrush(Qt::NoBrush);
}

void PdfPainterSurface::pushClip(const QRectF& rect) {
    m_painter.save();
    m_painter.setClipRect(rect, Qt::IntersectClip);
}

void PdfPainterSurface::popClip() {
    m_painter.restore();
}

void PdfPainterSurface::pushRotation(QPointF centre, double angle) {
    m_painter.save();
    m_painter.translate(centre);
    // Counter-clockwise on the page is a negative turn in the painter's downward y.
    m_painter.rotate(-angle * 180.0 / std::numbers::pi);
    m_painter.translate(-centre);
}

void PdfPainterSurface::popRotation() {
    m_painter.restore();
}

}  // namespace pdf_kit
