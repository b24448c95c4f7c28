#include "infer_report/pdf_kit/pdf_flow.h"

#include <iterator>
#include <utility>

namespace pdf_kit {

namespace {

constexpr double kPageSlack = 1e-6;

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

void paintTextRuns(const Laid& text, QPointF at, int depth, PdfSurface& surface, std::size_t first, std::size_t end) {
    const TextStyle& style = std::get<TextNode>(text.node->data).style;
    for (std::size_t i = first; i < end; ++i) {
        const TextLine& line = text.lines[i];
        const QRectF rect(at.x() + line.baseline.x(), at.y() + line.top, line.width, text.lineHeight);
        surface.textRun(line.text, style, at + line.baseline, rect, depth);
    }
}

}  // namespace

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
        if (box->style.clip) {
            surface.popClip();
        }
        paintBoxEdges(box->style, rect, surface);
    } else if (const auto* circleNode = std::get_if<CircleNode>(&node.data)) {
        surface.fillEllipse(rect, circleNode->fill);
    } else if (const auto* ruleNode = std::get_if<RuleNode>(&node.data)) {
        surface.fillRect(rect, ruleNode->color);
    } else if (const auto* rotatedNode = std::get_if<RotatedNode>(&node.data)) {
        surface.pushRotation(rect.center(), rotatedNode->angle);
        paintChildren(laid, at, depth, surface);
        surface.popRotation();
    } else {
        paintChildren(laid, at, depth, surface);
    }
}

// A container of the flow that starts with a piece: recorded where that piece lands.
struct PdfFlow::Start {
    const Laid* laid = nullptr;
    double x = 0;
    // Its top in the unbroken flow.
    double flowY = 0;
    int depth = 0;
};

// The flow is cut into pieces that are placed whole: atomic blocks, the lines of texts, the rows of tables.
struct PdfFlow::Piece {
    enum class Kind { Whole, Line, Row };
    Kind kind = Kind::Whole;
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
    std::vector<Start> starts;
    // Row: the header rows of its table, repeated before it when it opens a page.
    std::shared_ptr<const std::vector<const Laid*>> headers;
};

struct PdfFlow::Placement {
    int page = 0;
    double y = 0;
    Piece piece;
};

PdfFlow::PdfFlow(const std::vector<Block>& blocks, const PageSetup& setup, TextMeasure& measure) : m_setup(setup) {
    std::vector<Piece> pieces;
    double flowY = 0;
    for (const Block& block : blocks) {
        m_laid.push_back(layOut(block.node(), Room{setup.contentWidth()}, measure));
        cut(*m_laid.back(), QPointF(0, flowY), 0, 0, {}, pieces);
        flowY += m_laid.back()->size.height();
    }
    paginate(pieces);
}

PdfFlow::~PdfFlow() = default;

void PdfFlow::cut(const Laid& laid, QPointF at, double gapBefore, int depth, std::vector<Start> starts,
                  std::vector<Piece>& pieces) const {
    const Node& node = *laid.node;
    const bool column = std::holds_alternative<ColumnNode>(node.data) && !laid.children.empty();
    const bool text = std::holds_alternative<TextNode>(node.data);
    const bool tableRows = std::holds_alternative<TableNode>(node.data) && !laid.children.empty();
    if (!column && !text && !tableRows) {
        pieces.push_back({Piece::Kind::Whole, &laid, 0, at.x(), at.y(), laid.size.height(), gapBefore, 0, depth,
                          std::move(starts), nullptr});
        return;
    }
    starts.push_back({&laid, at.x(), at.y(), depth});
    if (column) {
        double previousEnd = at.y();
        bool first = true;
        for (const Placed& child : laid.children) {
            const QPointF childAt = at + child.offset;
            const double gap = first ? gapBefore : childAt.y() - previousEnd;
            first = false;
            cut(*child.laid, childAt, gap, depth + 1, std::move(starts), pieces);
            starts.clear();
            previousEnd = childAt.y() + child.laid->size.height();
        }
        return;
    }
    if (text) {
        const double lineSpacing = std::get<TextNode>(node.data).style.lineSpacing;
        for (std::size_t i = 0; i < laid.lines.size(); ++i) {
            pieces.push_back({Piece::Kind::Line, &laid, i, at.x(), at.y() + laid.lines[i].top, laid.lineHeight,
                              i == 0 ? gapBefore : lineSpacing, 0, depth + 1, std::move(starts), nullptr});
            starts.clear();
        }
        return;
    }
    auto headers = std::make_shared<std::vector<const Laid*>>();
    for (const Placed& row : laid.children) {
        if (row.laid->header) {
            headers->push_back(row.laid.get());
        }
    }
    for (std::size_t r = 0; r < laid.children.size(); ++r) {
        const Placed& row = laid.children[r];
        double keep = 0;
        if (row.laid->header) {
            for (std::size_t k = r; k < laid.children.size(); ++k) {
                keep += laid.children[k].laid->size.height();
                if (!laid.children[k].laid->header) {
                    break;
                }
            }
        }
        pieces.push_back({Piece::Kind::Row, row.laid.get(), 0, at.x() + row.offset.x(), at.y() + row.offset.y(),
                          row.laid->size.height(), r == 0 ? gapBefore : 0, keep, depth + 1, std::move(starts),
                          headers});
        starts.clear();
    }
}

void PdfFlow::paginate(std::vector<Piece>& pieces) {
    const double top = m_setup.margin;
    const double bottom = m_setup.paper.height() - m_setup.margin;
    int page = 0;
    double cursor = top;
    bool empty = true;
    for (Piece& piece : pieces) {
        double y = empty ? cursor : cursor + piece.gapBefore;
        if (!empty && y + std::max(piece.height, piece.keep) > bottom + kPageSlack) {
            ++page;
            y = top;
            if (piece.kind == Piece::Kind::Row && !piece.laid->header && piece.headers) {
                for (const Laid* header : *piece.headers) {
                    Piece repeat = piece;
                    repeat.laid = header;
                    repeat.height = header->size.height();
                    repeat.starts.clear();
                    m_placements.push_back({page, y, std::move(repeat)});
                    y += header->size.height();
                }
            }
        }
        cursor = y + piece.height;
        empty = false;
        m_placements.push_back({page, y, std::move(piece)});
    }
    m_pageCount = page + 1;
}

void PdfFlow::paint(PdfSurface& surface) const {
    const double left = m_setup.margin;
    int page = -1;
    for (const Placement& placement : m_placements) {
        while (page < placement.page) {
            surface.beginPage();
            ++page;
        }
        const Piece& piece = placement.piece;
        for (const Start& start : piece.starts) {
            const QPointF at(left + start.x, placement.y - (piece.flowY - start.flowY));
            surface.block({kindOf(*start.laid->node), QRectF(at, start.laid->size), start.depth, start.laid->node});
        }
        const QPointF at(left + piece.x, placement.y);
        switch (piece.kind) {
            case Piece::Kind::Whole:
            case Piece::Kind::Row:
                paintLaid(*piece.laid, at, piece.depth, surface);
                break;
            case Piece::Kind::Line: {
                const TextLine& line = piece.laid->lines[piece.line];
                paintTextRuns(*piece.laid, QPointF(at.x(), at.y() - line.top), piece.depth, surface, piece.line,
                              piece.line + 1);
                break;
            }
        }
    }
    if (m_placements.empty()) {
        surface.beginPage();
    }
}

}  // namespace pdf_kit
