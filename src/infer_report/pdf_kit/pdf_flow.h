#pragma once

#include <memory>
#include <vector>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/pdf_kit/pdf_document.h"
#include "infer_report/pdf_kit/pdf_layout.h"
#include "infer_report/pdf_kit/pdf_surface.h"

namespace pdf_kit {

// A document's flow laid out block by block in the content width, cut into pieces that are placed whole (atomic
// blocks, the lines of texts, the rows of tables), and each piece painted onto the surface as soon as its page and
// place are known. Columns and tables of the flow are laid out one child or row at a time, so what is held at once
// is the block being placed and a heading kept back for the start of what follows.
class PdfFlow {
public:
    PdfFlow(const PageSetup& setup, TextMeasure& measure, PdfSurface& surface);
    PdfFlow(const PdfFlow&) = delete;
    PdfFlow& operator=(const PdfFlow&) = delete;
    ~PdfFlow();

    void add(const Block& block);
    // Places what is still kept back; the surface has at least one page afterwards.
    void finish();

private:
    struct Container;
    struct Piece;

    // Each returns the size the block takes in the flow.
    QSizeF stream(const Block& root, const Node& node, QPointF at, double gapBefore, int depth, bool keep);
    QSizeF streamColumn(const Block& root, const Node& node, const ColumnNode& column, QPointF at, double gapBefore,
                        int depth, bool keep);
    QSizeF streamTable(const Block& root, const Node& node, const TableSpec& spec, QPointF at, double gapBefore,
                       int depth, bool keep);
    void cut(const Block& root, const std::shared_ptr<const Laid>& tree, const Laid& laid, QPointF at, double gapBefore,
             int depth, bool keep);
    void push(Piece piece);
    void placeKept();
    void place(Piece& piece, bool newPage);
    void paint(const Piece& piece, double y);

    PageSetup m_setup;
    TextMeasure& m_measure;
    PdfSurface& m_surface;
    // Containers that start with the next piece.
    std::vector<std::shared_ptr<Container>> m_starts;
    // Pieces kept back for the start of what follows them.
    std::vector<Piece> m_kept;
    double m_flowY = 0;
    int m_page = 0;
    int m_paintedPages = 0;
    double m_cursor = 0;
    // Nothing placed yet.
    bool m_empty = true;
};

// Paints one laid-out block with its top left at `at` (page points).
void paintLaid(const Laid& laid, QPointF at, int depth, PdfSurface& surface);

}  // namespace pdf_kit
