/*
 * Builds a Recording from the painting calls, stamping each item with the page, turn and clip in
 * force when it arrives. Turns and clips are stacks whose top already includes the outer levels,
 * so an item reads only the top. A page must be begun before the first item, since the page index
 * is the page count minus one, and a pop needs its matching push.
 */
#include "infer_report/pdf_kit/pdf_recording_surface.h"

#include <numbers>
#include <utility>

namespace pdf_kit {

// Leaves an empty recording with a page count of zero behind; earlier block handles no longer
// apply.
Recording PdfRecordingSurface::take() {
    return std::exchange(m_recording, {});
}

void PdfRecordingSurface::beginPage() {
    ++m_recording.pageCount;
}

RecordedItem PdfRecordingSurface::item(RecordedKind kind, const QRectF& rect, int depth) const {
    RecordedItem item;
    item.kind = kind;
    item.page = m_recording.pageCount - 1;
    item.depth = depth;
    item.rect = m_turns.empty() ? rect : m_turns.back().transform.mapRect(rect);
    item.angle = m_turns.empty() ? 0 : m_turns.back().angle;
    if (!m_clips.empty()) {
        item.clip = m_clips.back();
    }
    return item;
}

std::size_t PdfRecordingSurface::block(const BlockMark& mark) {
    RecordedItem recorded = item(mark.kind, mark.rect, mark.depth);
    recorded.tag = mark.node->tag;
    recorded.row = mark.row;
    recorded.header = mark.header;
    if (mark.kind == RecordedKind::TableRow) {
        // Dropping the node's tag keeps rows out of searches by tag.
        recorded.tag.clear();
    } else if (const auto* text = std::get_if<TextNode>(&mark.node->data)) {
        recorded.text = text->text;
        recorded.style = text->style;
    } else if (const auto* box = std::get_if<BoxNode>(&mark.node->data)) {
        recorded.fill = box->style.fill;
        recorded.box = box->style;
    } else if (const auto* circleNode = std::get_if<CircleNode>(&mark.node->data)) {
        recorded.fill = circleNode->fill;
    } else if (const auto* ruleNode = std::get_if<RuleNode>(&mark.node->data)) {
        recorded.fill = ruleNode->color;
    }
    m_recording.items.push_back(std::move(recorded));
    return m_recording.items.size() - 1;
}

void PdfRecordingSurface::resizeBlock(std::size_t handle, const QSizeF& size) {
    // Keeps the top left corner and applies no turn to the new size; at() throws on a handle out
    // of range.
    m_recording.items.at(handle).rect.setSize(size);
}

void PdfRecordingSurface::textRun(const QString& text, const TextStyle& style, QPointF, const QRectF& rect, int depth) {
    RecordedItem recorded = item(RecordedKind::TextRun, rect, depth);
    recorded.text = text;
    recorded.style = style;
    m_recording.items.push_back(std::move(recorded));
}

void PdfRecordingSurface::pushClip(const QRectF& rect) {
    const QRectF mapped = m_turns.empty() ? rect : m_turns.back().transform.mapRect(rect);
    // Nested clips can only shrink: an inner box reaching past its outer one is cut to the common
    // part.
    m_clips.push_back(m_clips.empty() ? mapped : m_clips.back().intersected(mapped));
}

void PdfRecordingSurface::popClip() {
    m_clips.pop_back();
}

void PdfRecordingSurface::pushRotation(QPointF centre, double angle) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-angle * 180.0 / std::numbers::pi);
    turn.translate(-centre.x(), -centre.y());
    Turn next{turn, angle};
    if (!m_turns.empty()) {
        // QTransform applies the left factor first, so the inner turn comes before the outer one.
        // Angles simply add: 0.25 inside 0.5 gives 0.75.
        next.transform = turn * m_turns.back().transform;
        next.angle += m_turns.back().angle;
    }
    m_turns.push_back(next);
}

void PdfRecordingSurface::popRotation() {
    m_turns.pop_back();
}

}  // namespace pdf_kit
