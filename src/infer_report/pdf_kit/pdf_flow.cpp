/*
 * Breaks a stream of blocks into pages and paints them. Each block is laid out and cut into pieces
 * that are placed whole: atomic blocks, text lines and table rows. Pieces pass through push(),
 * which holds back those kept with what follows, then place(), which picks the page and position,
 * then paint(), which draws on the surface. Containers that span pieces are announced with their
 * first piece, and those streamed child by child get their final size from a closing piece. Pieces
 * must therefore stay in document order all the way through.
 */
#include "infer_report/pdf_kit/pdf_flow.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>

namespace pdf_kit {

namespace {

// Absorbs rounding in summed heights, so content that fills a page exactly is not pushed to the
// next one.
constexpr double kPageSlack = 1e-6;

// The list follows the order of the alternatives in NodeData; the assertion catches a differing
// count but not a differing order, so change both together.
RecordedKind kindOf(const Node& node) {
    static constexpr RecordedKind kinds[] = {
        RecordedKind::Text,     RecordedKind::Gap,  RecordedKind::Row,    RecordedKind::Column,
        RecordedKind::Expanded, RecordedKind::Wrap, RecordedKind::Stack,  RecordedKind::Positioned,
        RecordedKind::Rotated,  RecordedKind::Box,  RecordedKind::Circle, RecordedKind::Rule,
        RecordedKind::Table,
    };
    static_assert(std::size(kinds) == std::variant_size_v<NodeData>);
    return kinds[node.data.index()];
}

const TableSpec& tableSpec(const Laid& laid) {
    return std::get<TableNode>(laid.node->data).spec;
}

// Fills go down first, then the content, then the grid, so that neither a cell's fill nor its
// content covers the lines.
void paintRow(const Laid& row, QPointF at, int depth, PdfSurface& surface) {
    const QRectF rect(at, row.size);
    surface.block({RecordedKind::TableRow, rect, depth, row.node, row.row, row.header});
    if (row.fill) {
        surface.fillRect(rect, *row.fill);
    }
    for (const Placed& cell : row.children) {
        const QRectF cellRect(at + cell.offset, cell.laid->size);
        if (cell.laid->fill) {
            surface.fillRect(cellRect, *cell.laid->fill);
        }
        for (const Placed& content : cell.laid->children) {
            paintLaid(*content.laid, cellRect.topLeft() + content.offset, depth + 1, surface);
        }
    }
    // Every row draws its full outline, so rows on either side of a page break have closed edges;
    // neighbouring rows draw their common line twice at the same place.
    if (const std::optional<Line>& border = tableSpec(row).border) {
        surface.line(rect.topLeft(), rect.topRight(), *border);
        surface.line(rect.bottomLeft(), rect.bottomRight(), *border);
        surface.line(rect.topLeft(), rect.bottomLeft(), *border);
        for (const Placed& cell : row.children) {
            const double right = at.x() + cell.offset.x() + cell.laid->size.width();
            surface.line(QPointF(right, rect.top()), QPointF(right, rect.bottom()), *border);
        }
    }
}

// Lines are moved inwards by half their width to stay within the box: a left edge 2 points wide on
// a box starting at x = 10 is drawn along x = 11.
void paintBoxEdges(const BoxStyle& style, const QRectF& rect, PdfSurface& surface) {
    if (style.left) {
        const double x = rect.left() + style.left->width / 2;
        surface.line(QPointF(x, rect.top()), QPointF(x, rect.bottom()), *style.left);
    }
    if (style.right) {
        const double x = rect.right() - style.right->width / 2;
        surface.line(QPointF(x, rect.top()), QPointF(x, rect.bottom()), *style.right);
    }
    if (style.top) {
        const double y = rect.top() + style.top->width / 2;
        surface.line(QPointF(rect.left(), y), QPointF(rect.right(), y), *style.top);
    }
    if (style.bottom) {
        const double y = rect.bottom() - style.bottom->width / 2;
        surface.line(QPointF(rect.left(), y), QPointF(rect.right(), y), *style.bottom);
    }
}

void paintChildren(const Laid& laid, QPointF at, int depth, PdfSurface& surface) {
    for (const Placed& child : laid.children) {
        paintLaid(*child.laid, at + child.offset, depth + 1, surface);
    }
}

// Paints the lines from first up to but not including end. The position is the top left of the
// whole text, even when a single line is painted.
void paintTextRuns(const Laid& text, QPointF at, int depth, PdfSurface& surface, std::size_t first, std::size_t end) {
    const TextStyle& style = std::get<TextNode>(text.node->data).style;
    for (std::size_t i = first; i < end; ++i) {
        const TextLine& line = text.lines[i];
        const QRectF rect(at.x() + line.baseline.x(), at.y() + line.top, line.width, text.lineHeight);
        surface.textRun(line.text, style, at + line.baseline, rect, depth);
    }
}

}  // namespace

// Reports a block before its content, so parents come ahead of their children. Rows are handled
// first because a row's node is that of its table and cannot tell the two apart.
void paintLaid(const Laid& laid, QPointF at, int depth, PdfSurface& surface) {
    if (laid.role == Laid::Role::TableRow) {
        paintRow(laid, at, depth, surface);
        return;
    }
    const QRectF rect(at, laid.size);
    const Node& node = *laid.node;
    surface.block({kindOf(node), rect, depth, &node});
    if (std::holds_alternative<TextNode>(node.data)) {
        paintTextRuns(laid, at, depth + 1, surface, 0, laid.lines.size());
    } else if (const auto* box = std::get_if<BoxNode>(&node.data)) {
        if (box->style.fill) {
            surface.fillRect(rect, *box->style.fill);
        }
        if (box->style.clip) {
            surface.pushClip(rect);
        }
        paintChildren(laid, at, depth, surface);
        // The clip ends before the edges are drawn, so it cuts the children but not the border.
        if (box->style.clip) {
            surface.popClip();
        }
        paintBoxEdges(box->style, rect, surface);
    } else if (const auto* circleNode = std::get_if<CircleNode>(&node.data)) {
        surface.fillEllipse(rect, circleNode->fill);
    } else if (const auto* ruleNode = std::get_if<RuleNode>(&node.data)) {
        surface.fillRect(rect, ruleNode->color);
    } else if (const auto* rotatedNode = std::get_if<RotatedNode>(&node.data)) {
        // The children are painted at their unturned positions while the surface turns about the
        // centre of the block's room; the pop keeps the turn from reaching later blocks.
        surface.pushRotation(rect.center(), rotatedNode->angle);
        paintChildren(laid, at, depth, surface);
        surface.popRotation();
    } else {
        paintChildren(laid, at, depth, surface);
    }
}

// A column, text or table of the flow, recorded where its first piece lands.
struct PdfFlow::Container {
    const Node* node = nullptr;
    // Measured from the left edge of the content area; paint() adds the margin.
    double x = 0;
    // Its top in the unbroken flow.
    double flowY = 0;
    int depth = 0;
    // Known at once for a text; a column or table laid out child by child gets its size once all of it is placed.
    QSizeF size;
    // What the surface returned for the block when its first piece was painted; the closing piece
    // needs it to set the final size.
    std::size_t handle = 0;
};

// A part of the flow placed whole: an atomic block, one line of a text, one row of a table, or the end of a
// container (which takes no room).
struct PdfFlow::Piece {
    enum class Kind { Whole, Line, Row, Close };
    Kind kind = Kind::Whole;
    // Points into the laid-out tree, so the piece must hold that tree for as long as it waits.
    const Laid* laid = nullptr;
    std::size_t line = 0;
    double x = 0;
    double flowY = 0;
    double height = 0;
    // Space before it in its container, left out at the top of a page.
    double gapBefore = 0;
    // What must fit on the page with it: a header row keeps the rest of the header and the first data row.
    double keep = 0;
    int depth = 0;
    bool keepWithNext = false;
    // A gap between a kept block and what follows, which moves with them.
    bool spacer = false;
    // Containers that open with this piece, outermost first.
    std::vector<std::shared_ptr<Container>> starts;
    // Close: the container whose whole size is now known.
    std::shared_ptr<Container> closes;
    // Row: the header rows of its table, repeated before it when it opens a page.
    std::shared_ptr<const std::vector<std::shared_ptr<const Laid>>> headers;
    // The laid-out and the block tree it paints from, kept until it is painted.
    std::shared_ptr<const Laid> tree;
    // Optional because a Block cannot be made empty, and closing pieces and repeated headers carry
    // none.
    std::optional<Block> root;
};

PdfFlow::PdfFlow(const PageSetup& setup, TextMeasure& measure, PdfSurface& surface)
    : m_setup(setup), m_measure(measure), m_surface(surface), m_cursor(setup.margin) {}

PdfFlow::~PdfFlow() = default;

// The running height ignores page breaks: it gives positions in one endless column, which paint()
// uses for distances between a container and its first piece.
void PdfFlow::add(const Block& block) {
    m_flowY += stream(block, block.node(), QPointF(0, m_flowY), 0, 0, false).height();
}

// Left-aligned columns and tables are laid out bit by bit, so a long one is never laid out whole.
// A column aligned otherwise needs its full width before its first child can be placed, so it is
// laid out at once and then cut. The keep mark passes down to everything inside.
QSizeF PdfFlow::stream(const Block& root, const Node& node, QPointF at, double gapBefore, int depth, bool keep) {
    keep = keep || node.keepWithNext;
    if (const auto* column = std::get_if<ColumnNode>(&node.data);
        column != nullptr && !column->children.empty() && column->options.crossAlign == HAlign::Left) {
        return streamColumn(root, node, *column, at, gapBefore, depth, keep);
    }
    if (const auto* table = std::get_if<TableNode>(&node.data); table != nullptr && !table->spec.rows.empty()) {
        return streamTable(root, node, table->spec, at, gapBefore, depth, keep);
    }
    const std::shared_ptr<const Laid> tree = layOut(node, Room{m_setup.contentWidth()}, m_measure);
    cut(root, tree, *tree, at, gapBefore, depth, keep);
    return tree->size;
}

// A left-aligned column's children one at a time, each as wide as the flow (as its layout gives them).
QSizeF PdfFlow::streamColumn(const Block& root, const Node& node, const ColumnNode& column, QPointF at,
                             double gapBefore, int depth, bool keep) {
    auto container = std::make_shared<Container>(Container{&node, at.x(), at.y(), depth, {}, 0});
    // Queued before the children, so an outer column is reported ahead of the containers within
    // it.
    m_starts.push_back(container);
    const double spacing = column.options.spacing;
    double y = 0;
    double width = 0;
    for (std::size_t i = 0; i < column.children.size(); ++i) {
        if (i > 0) {
            y += spacing;
        }
        // The first child takes over the gap before the column, as both start at the same height.
        // With spacing 4 and children 10 and 20 high, they start at 0 and 14 and the column is 34
        // high.
        const QSizeF size =
            stream(root, column.children[i].node(), at + QPointF(0, y), i == 0 ? gapBefore : spacing, depth + 1, keep);
        width = std::max(width, size.width());
        y += size.height();
    }
    container->size = QSizeF(width, y);
    // The size goes through the queue instead of straight to the surface: while kept pieces wait,
    // the column may not have been painted and has no handle yet.
    Piece close;
    close.kind = Piece::Kind::Close;
    close.closes = container;
    push(std::move(close));
    return container->size;
}

// A table's rows laid out one at a time in column widths measured over all of them.
QSizeF PdfFlow::streamTable(const Block& root, const Node& node, const TableSpec& spec, QPointF at, double gapBefore,
                            int depth, bool keep) {
    // Widths come from all rows up front, since rows already painted could not be adjusted to a
    // wider one further down.
    const std::vector<double> widths = tableColumnWidths(spec, m_setup.contentWidth(), m_measure);
    auto container = std::make_shared<Container>(
        Container{&node, at.x(), at.y(), depth, QSizeF(std::accumulate(widths.begin(), widths.end(), 0.0), 0), 0});
    m_starts.push_back(container);
    auto headers = std::make_shared<std::vector<std::shared_ptr<const Laid>>>();
    double y = 0;
    const auto pushRow = [&](std::shared_ptr<const Laid> row, double keepHeight) {
        Piece piece;
        piece.kind = Piece::Kind::Row;
        // The pointer and the height are read before the row is moved into the piece.
        piece.laid = row.get();
        piece.x = at.x();
        piece.flowY = at.y() + y;
        piece.height = row->size.height();
        piece.gapBefore = row->row == 0 ? gapBefore : 0;
        piece.keep = keepHeight;
        piece.depth = depth + 1;
        piece.keepWithNext = keep;
        piece.headers = headers;
        piece.tree = std::move(row);
        piece.root = root;
        y += piece.height;
        push(std::move(piece));
    };
    // The header rows come with the first data row, which each of them keeps on its page.
    std::vector<std::shared_ptr<const Laid>> lead;
    std::size_t next = 0;
    // Ends after the first data row, or after the last row when all are headers; a table without
    // headers collects just its first row.
    while (next < spec.rows.size()) {
        lead.push_back(layOutTableRow(node, next++, widths, m_measure));
        if (!lead.back()->header) {
            break;
        }
        headers->push_back(lead.back());
    }
    for (std::size_t r = 0; r < lead.size(); ++r) {
        double keepHeight = 0;
        if (lead[r]->header) {
            // With header rows 20 and 15 high and a first data row of 12, the headers keep 47 and
            // 27. The sum runs forward from r, so it does not touch rows already moved out.
            for (std::size_t k = r; k < lead.size(); ++k) {
                keepHeight += lead[k]->size.height();
            }
        }
        pushRow(std::move(lead[r]), keepHeight);
    }
    // The remaining rows are laid out just before they are pushed, which keeps a long table from
    // piling up in memory.
    for (; next < spec.rows.size(); ++next) {
        pushRow(layOutTableRow(node, next, widths, m_measure), 0);
    }
    container->size.setHeight(y);
    Piece close;
    close.kind = Piece::Kind::Close;
    close.closes = container;
    push(std::move(close));
    return container->size;
}

// A laid-out block cut into pieces: columns between children, texts between lines, tables between rows.
void PdfFlow::cut(const Block& root, const std::shared_ptr<const Laid>& tree, const Laid& laid, QPointF at,
                  double gapBefore, int depth, bool keep) {
    const Node& node = *laid.node;
    keep = keep || node.keepWithNext;
    const bool column = std::holds_alternative<ColumnNode>(node.data) && !laid.children.empty();
    const bool text = std::holds_alternative<TextNode>(node.data);
    const bool tableRows = std::holds_alternative<TableNode>(node.data) && !laid.children.empty();
    Piece piece;
    piece.x = at.x();
    piece.depth = depth;
    piece.keepWithNext = keep;
    piece.tree = tree;
    piece.root = root;
    // Everything else stays in one piece, including empty columns and tables. A spacer is marked
    // so that it does not end a group of kept blocks.
    if (!column && !text && !tableRows) {
        piece.laid = &laid;
        piece.flowY = at.y();
        piece.height = laid.size.height();
        piece.gapBefore = gapBefore;
        piece.spacer = std::holds_alternative<SpacerNode>(node.data);
        push(std::move(piece));
        return;
    }
    // The whole size is known from the layout, so no closing piece is needed.
    m_starts.push_back(std::make_shared<Container>(Container{&node, at.x(), at.y(), depth, laid.size, 0}));
    if (column) {
        double previousEnd = at.y();
        bool first = true;
        for (const Placed& child : laid.children) {
            const QPointF childAt = at + child.offset;
            // The gap is read from the laid-out offsets, so it covers spacing and whatever the
            // column's main alignment adds.
            cut(root, tree, *child.laid, childAt, first ? gapBefore : childAt.y() - previousEnd, depth + 1, keep);
            first = false;
            previousEnd = childAt.y() + child.laid->size.height();
        }
        return;
    }
    piece.depth = depth + 1;
    if (text) {
        piece.kind = Piece::Kind::Line;
        piece.laid = &laid;
        piece.height = laid.lineHeight;
        const double lineSpacing = std::get<TextNode>(node.data).style.lineSpacing;
        for (std::size_t i = 0; i < laid.lines.size(); ++i) {
            // Every line is its own copy sharing the tree, so a page can end between two lines.
            Piece line = piece;
            line.line = i;
            line.flowY = at.y() + laid.lines[i].top;
            line.gapBefore = i == 0 ? gapBefore : lineSpacing;
            push(std::move(line));
        }
        return;
    }
    auto headers = std::make_shared<std::vector<std::shared_ptr<const Laid>>>();
    for (const Placed& row : laid.children) {
        if (row.laid->header) {
            // This pointer shares ownership of the whole tree while pointing at the row, so the
            // header lives as long as a piece that may repeat it.
            headers->push_back(std::shared_ptr<const Laid>(tree, row.laid.get()));
        }
    }
    piece.kind = Piece::Kind::Row;
    piece.headers = headers;
    for (std::size_t r = 0; r < laid.children.size(); ++r) {
        const Placed& row = laid.children[r];
        Piece rowPiece = piece;
        rowPiece.laid = row.laid.get();
        rowPiece.x = at.x() + row.offset.x();
        rowPiece.flowY = at.y() + row.offset.y();
        rowPiece.height = row.laid->size.height();
        rowPiece.gapBefore = r == 0 ? gapBefore : 0;
        if (row.laid->header) {
            // The same rule as in streamTable(): from this header through the first data row.
            for (std::size_t k = r; k < laid.children.size(); ++k) {
                rowPiece.keep += laid.children[k].laid->size.height();
                if (!laid.children[k].laid->header) {
                    break;
                }
            }
        }
        push(std::move(rowPiece));
    }
}

void PdfFlow::push(Piece piece) {
    // The next piece that takes room opens all queued containers. A closing piece must not take
    // them, as it is never painted.
    if (piece.kind != Piece::Kind::Close) {
        piece.starts = std::exchange(m_starts, {});
    }
    // Once something is kept, even closing pieces have to queue behind it, or they would overtake
    // the pieces that give their container its handle.
    if (m_kept.empty() && !piece.keepWithNext) {
        place(piece, false);
        return;
    }
    // Spacers and closing pieces join the group without ending it; the first other piece that is
    // not kept completes it.
    const bool startOfWhatFollows = !piece.keepWithNext && !piece.spacer && piece.kind != Piece::Kind::Close;
    m_kept.push_back(std::move(piece));
    if (startOfWhatFollows) {
        placeKept();
    }
}

// The kept pieces with the start of what follows them: all go to the next page when, placed from here, a page
// would end among them, unless they are the first on the first page or too tall for one.
void PdfFlow::placeKept() {
    std::vector<Piece> group = std::exchange(m_kept, {});
    const double bottom = m_setup.paper.height() - m_setup.margin + kPageSlack;
    bool breaks = false;
    double y = m_cursor;
    bool empty = m_empty;
    double fresh = 0;
    bool first = true;
    bool fitsAPage = true;
    // A trial run with the rules of place(), following the group both from the cursor and from the
    // top of a fresh page. On the default page the content ends at 805.89: a heading of 20 at 780
    // fits, but a line of 14 after it would reach 814. On a fresh page both end at 70, so they
    // move together.
    for (const Piece& piece : group) {
        if (piece.kind == Piece::Kind::Close) {
            continue;
        }
        const double at = empty ? y : y + piece.gapBefore;
        breaks = breaks || (!empty && at + std::max(piece.height, piece.keep) > bottom);
        y = at + piece.height;
        empty = false;
        const double freshAt = first ? m_setup.margin : fresh + piece.gapBefore;
        fitsAPage = fitsAPage && freshAt + std::max(piece.height, piece.keep) <= bottom;
        fresh = freshAt + piece.height;
        first = false;
    }
    // On an untouched first page a break would gain nothing, and a group too tall for a page would
    // break again anyway.
    bool newPage = breaks && !m_empty && fitsAPage;
    for (Piece& piece : group) {
        place(piece, newPage && piece.kind != Piece::Kind::Close);
        // The forced break is used up by the first piece that takes room; the others follow it on
        // the same page.
        newPage = newPage && piece.kind == Piece::Kind::Close;
    }
}

void PdfFlow::place(Piece& piece, bool newPage) {
    // Takes no room and leaves the cursor alone; it just gives the container, painted earlier, its
    // final size.
    if (piece.kind == Piece::Kind::Close) {
        m_surface.resizeBlock(piece.closes->handle, piece.closes->size);
        return;
    }
    const double bottom = m_setup.paper.height() - m_setup.margin;
    // The gap counts only after something has been placed, so the document does not begin with
    // one.
    double y = m_empty ? m_cursor : m_cursor + piece.gapBefore;
    if (newPage || (!m_empty && y + std::max(piece.height, piece.keep) > bottom + kPageSlack)) {
        ++m_page;
        y = m_setup.margin;
        // A data row that opens a page gets the header rows again above it; a header row opening a
        // page needs none.
        if (piece.kind == Piece::Kind::Row && !piece.laid->header && piece.headers) {
            for (const std::shared_ptr<const Laid>& header : *piece.headers) {
                // The repeat holds no tree of its own because the data row's piece keeps the
                // headers and their table alive during the painting. It opens no containers, so
                // the table is not reported twice.
                Piece repeat;
                repeat.kind = Piece::Kind::Row;
                repeat.laid = header.get();
                repeat.x = piece.x;
                repeat.depth = piece.depth;
                paint(repeat, y);
                y += header->size.height();
            }
        }
    }
    paint(piece, y);
    m_cursor = y + piece.height;
    m_empty = false;
}

void PdfFlow::paint(const Piece& piece, double y) {
    // Pages are begun when a piece lands on them, so none is started without content to follow.
    while (m_paintedPages <= m_page) {
        m_surface.beginPage();
        ++m_paintedPages;
    }
    const double left = m_setup.margin;
    for (const std::shared_ptr<Container>& start : piece.starts) {
        // A container may start above its first piece, for example when a column centres its
        // children. With flow positions 100 and 110 and the piece at y = 50, the container's top
        // is at 40.
        const QPointF at(left + start->x, y - (piece.flowY - start->flowY));
        start->handle = m_surface.block({kindOf(*start->node), QRectF(at, start->size), start->depth, start->node});
    }
    const QPointF at(left + piece.x, y);
    switch (piece.kind) {
        case Piece::Kind::Whole:
        case Piece::Kind::Row:
            paintLaid(*piece.laid, at, piece.depth, m_surface);
            break;
        case Piece::Kind::Line: {
            const TextLine& line = piece.laid->lines[piece.line];
            paintTextRuns(*piece.laid, QPointF(at.x(), at.y() - line.top), piece.depth, m_surface, piece.line,
                          piece.line + 1);
            break;
        }
        // Not reached, as place() returns before painting a closing piece.
        case Piece::Kind::Close:
            break;
    }
}

void PdfFlow::finish() {
    // Nothing follows these pieces any more, so they are placed one by one without a group check.
    for (Piece& piece : std::exchange(m_kept, {})) {
        place(piece, false);
    }
    // A document without content still gets one blank page.
    if (m_paintedPages == 0) {
        m_surface.beginPage();
        ++m_paintedPages;
    }
}

}  // namespace pdf_kit
