/*
 * Declares the surface that paints the flow with a QPainter. The painter is opened lazily by
 * beginPage, so the caller must begin a page before drawing and call finish after the last one.
 */
#pragma once

#include <QPainter>

#include "infer_report/pdf_kit/pdf_fonts.h"
#include "infer_report/pdf_kit/pdf_surface.h"

class QPagedPaintDevice;

namespace pdf_kit {

// Paints onto a paged device (the PDF writer) whose painter's origin is the top left of the content area.
class PdfPainterSurface : public PdfSurface {
public:
    // The device and the fonts are held by reference and must outlive the surface.
    PdfPainterSurface(QPagedPaintDevice& device, const PdfFonts& fonts, double margin);

    bool finish();

    void beginPage() override;
    // Painting needs no block marks, so the handle is a dummy that resizeBlock ignores.
    std::size_t block(const BlockMark&) override { return 0; }
    void resizeBlock(std::size_t, const QSizeF&) override {}
    void textRun(const QString& text, const TextStyle& style, QPointF baseline, const QRectF& rect, int depth) override;
    void fillRect(const QRectF& rect, const QColor& color) override;
    void line(QPointF from, QPointF to, const Line& line) override;
    void fillEllipse(const QRectF& rect, const QColor& color) override;
    void pushClip(const QRectF& rect) override;
    void popClip() override;
    void pushRotation(QPointF centre, double angle) override;
    void popRotation() override;

private:
    QPagedPaintDevice& m_device;
    const PdfFonts& m_fonts;
    double m_margin;
    QPainter m_painter;
    bool m_started = false;
};

}  // namespace pdf_kit
