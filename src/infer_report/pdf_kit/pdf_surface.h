#pragma once

#include <cstddef>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "infer_report/pdf_kit/pdf_node.h"
#include "infer_report/pdf_kit/pdf_recording.h"

namespace pdf_kit {

// A block being painted, as the recording sees it; coordinates are page points before the current turn.
struct BlockMark {
    RecordedKind kind = RecordedKind::Box;
    QRectF rect;
    int depth = 0;
    const Node* node = nullptr;
    int row = -1;
    bool header = false;
};

// What painting a laid-out flow draws on: the PDF writer's painter or a recording.
class PdfSurface {
public:
    virtual ~PdfSurface() = default;

    // Called before each page is painted, the first one included.
    virtual void beginPage() = 0;
    // Returns a handle for resizeBlock.
    virtual std::size_t block(const BlockMark& mark) = 0;
    // The whole size of a block of the page flow that was marked before all of it was laid out.
    virtual void resizeBlock(std::size_t handle, const QSizeF& size) = 0;
    virtual void textRun(const QString& text, const TextStyle& style, QPointF baseline, const QRectF& rect,
                         int depth) = 0;
    virtual void fillRect(const QRectF& rect, const QColor& color) = 0;
    virtual void line(QPointF from, QPointF to, const Line& line) = 0;
    virtual void fillEllipse(const QRectF& rect, const QColor& color) = 0;
    virtual void pushClip(const QRectF& rect) = 0;
    virtual void popClip() = 0;
    // Turns what follows about the centre (radians, counter-clockwise on the page) until popRotation.
    virtual void pushRotation(QPointF centre, double angle) = 0;
    virtual void popRotation() = 0;
};

}  // namespace pdf_kit
