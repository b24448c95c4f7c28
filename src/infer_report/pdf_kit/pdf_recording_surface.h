/*
 * Declares a surface that keeps a list of what would be painted, so a document's layout can be
 * inspected without a device. The fill and line calls are empty because block marks already carry
 * the fill and box style.
 */
#pragma once

#include <vector>

#include <QTransform>

#include "infer_report/pdf_kit/pdf_recording.h"
#include "infer_report/pdf_kit/pdf_surface.h"

namespace pdf_kit {

// Records every block and text run with its page, depth, turned rectangle and clip; draws nothing.
class PdfRecordingSurface : public PdfSurface {
public:
    Recording take();

    void beginPage() override;
    // The handle is the item's index, which holds until take() because items are only appended.
    std::size_t block(const BlockMark& mark) override;
    void resizeBlock(std::size_t handle, const QSizeF& size) override;
    void textRun(const QString& text, const TextStyle& style, QPointF baseline, const QRectF& rect, int depth) override;
    void fillRect(const QRectF&, const QColor&) override {}
    void line(QPointF, QPointF, const Line&) override {}
    void fillEllipse(const QRectF&, const QColor&) override {}
    void pushClip(const QRectF& rect) override;
    void popClip() override;
    void pushRotation(QPointF centre, double angle) override;
    void popRotation() override;

private:
    // A turn combined with those around it: the point mapping and the summed angle in radians.
    struct Turn {
        QTransform transform;
        double angle = 0;
    };

    RecordedItem item(RecordedKind kind, const QRectF& rect, int depth) const;

    Recording m_recording;
    std::vector<QRectF> m_clips;
    std::vector<Turn> m_turns;
};

}  // namespace pdf_kit
