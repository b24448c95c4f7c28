#pragma once

#include <memory>
#include <vector>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/pdf_kit/pdf_document.h"
#include "infer_report/pdf_kit/pdf_layout.h"
#include "infer_report/pdf_kit/pdf_surface.h"

namespace pdf_kit {

// A document's flow laid out in the content width, cut into pages and painted onto a surface.
class PdfFlow {
public:
    PdfFlow(const std::vector<Block>& blocks, const PageSetup& setup, TextMeasure& measure);
    PdfFlow(const PdfFlow&) = delete;
    PdfFlow& operator=(const PdfFlow&) = delete;
    ~PdfFlow();

    int pageCount() const { return m_pageCount; }
    void paint(PdfSurface& surface) const;

private:
    struct Piece;
    struct Start;
    struct Placement;

    void cut(const Laid& laid, QPointF at, double gapBefore, int depth, std::vector<Start> starts,
             std::vector<Piece>& pieces) const;
    void paginate(std::vector<Piece>& pieces);

    PageSetup m_setup;
    std::vector<std::unique_ptr<Laid>> m_laid;
    std::vector<Placement> m_placements;
    int m_pageCount = 1;
};

// Paints one laid-out block with its top left at `at` (page points).
void paintLaid(const Laid& laid, QPointF at, int depth, PdfSurface& surface);

}  // namespace pdf_kit
