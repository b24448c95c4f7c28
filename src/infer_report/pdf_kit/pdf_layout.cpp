/*
 * Turns a tree of nodes into a tree of Laid boxes, each with a size and with children at offsets
 * from its own top left. layOut picks a function by the kind of node, and containers call it again
 * for their children, so room passes down and sizes come back up. Tables first derive column
 * widths from the width ranges of their cells, then lay out the rows with those same widths. The
 * result points back at the nodes, which must therefore outlive it, and TextMeasure keeps font
 * metrics between calls.
 */
#include "infer_report/pdf_kit/pdf_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QStringList>
#include <QTextBoundaryFinder>

namespace pdf_kit {

namespace {

// Tolerance for rounding when widths are compared. Without it, text in a room computed from its
// own measured width could wrap because of a tiny difference in the sums.
constexpr double kFitSlack = 1e-6;

// The share of the free space that goes before the content: with 40 free, Center shifts it by 20
// and Right by 40.
double alignShare(HAlign align) {
    return align == HAlign::Left ? 0.0 : align == HAlign::Center ? 0.5 : 1.0;
}

double alignShare(VAlign align) {
    return align == VAlign::Top ? 0.0 : align == VAlign::Center ? 0.5 : 1.0;
}

// Keeps the node's address and not a copy, so the node has to stay alive and in place as long as
// the Laid.
std::unique_ptr<Laid> makeLaid(const Node& node, QSizeF size) {
    auto laid = std::make_unique<Laid>();
    laid->node = &node;
    laid->size = size;
    return laid;
}

// Where the children of a row or column start along it and how much room goes between them.
struct MainRun {
    double start = 0;
    double between = 0;
};

// Splits the free space by alignment. With three children, a spacing of 4 and 20 free,
// SpaceBetween starts at 0 and puts 4 + 20 / 2 = 14 between neighbours; a single child simply
// stays at the start.
MainRun mainRun(MainAlign align, double free, double spacing, std::size_t count) {
    // Children that overflow give a negative value here. Clamping it keeps them starting at 0
    // instead of moving out before the start or overlapping.
    free = std::max(0.0, free);
    switch (align) {
        case MainAlign::Start:
            return {0, spacing};
        case MainAlign::Center:
            return {free / 2, spacing};
        case MainAlign::End:
            return {free, spacing};
        case MainAlign::SpaceBetween:
            return {0, spacing + (count > 1 ? free / static_cast<double>(count - 1) : 0)};
    }
    return {0, spacing};
}

// The pieces of the text between its boundaries of the kind, in order.
QStringList piecesOf(const QString& text, QTextBoundaryFinder::BoundaryType kind) {
    QStringList pieces;
    // The finder starts at position 0 and returns -1 once it is past the last boundary. Joined
    // together, the pieces give the text again, with spaces kept at the places where they stood;
    // an empty text gives no pieces.
    QTextBoundaryFinder finder(kind, text);
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at > start) {
            pieces << text.mid(start, at - start);
            start = at;
        }
    }
    if (start < text.size()) {
        pieces << text.mid(start);
    }
    return pieces;
}

// Strips plain spaces only, so a no-break space at the end of a line keeps its width.
QString withoutTrailingSpaces(QString line) {
    while (!line.isEmpty() && line.back() == QLatin1Char(' ')) {
        line.chop(1);
    }
    return line;
}

// The text's lines in the width, broken where the Unicode line-breaking rules allow (after a space or a hyphen,
// never at a no-break space); a run that allows no break and is wider than the width is broken between its words,
// and a word wider than the width between its letters.
QStringList wrapLines(const QString& text, double width, const TextStyle& style, TextMeasure& measure) {
    QStringList lines;
    // Spaces at the end do not count, so a word followed by a space still fits where the word
    // alone does.
    const auto fits = [&](const QString& candidate) {
        return measure.width(style, withoutTrailingSpaces(candidate)) <= width + kFitSlack;
    };
    // Each paragraph ends by adding a line, even an empty one. Blank lines therefore keep their
    // height, and an empty text still takes up one line.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString current;
        // Adds the piece to the line, or starts the next line with it; false when it fits on no line alone.
        const auto place = [&](const QString& piece) {
            if (fits(current + piece)) {
                current += piece;
                return true;
            }
            // A line holding nothing but spaces is dropped at a break instead of being added as a
            // blank line.
            if (!withoutTrailingSpaces(current).isEmpty()) {
                lines << withoutTrailingSpaces(current);
            }
            // The line is cleared before the piece is tried alone, so after a false result the
            // caller begins its smaller pieces on a fresh line.
            current.clear();
            if (fits(piece)) {
                current = piece;
                return true;
            }
            return false;
        };
        for (const QString& run : piecesOf(paragraph, QTextBoundaryFinder::Line)) {
            if (place(run)) {
                continue;
            }
            for (const QString& word : piecesOf(run, QTextBoundaryFinder::Word)) {
                if (place(word)) {
                    continue;
                }
                // The line is empty at this point because place has just failed. A letter goes
                // onto an empty line without a check, so even a width narrower than one letter
                // makes progress. The last letters stay in the current line, and the next word may
                // follow them there.
                for (const QString& letter : piecesOf(word, QTextBoundaryFinder::Grapheme)) {
                    if (!current.isEmpty() && !fits(current + letter)) {
                        lines << withoutTrailingSpaces(current);
                        current.clear();
                    }
                    current += letter;
                }
            }
        }
        lines << withoutTrailingSpaces(current);
    }
    return lines;
}

std::unique_ptr<Laid> layOutText(const Node& node, const TextNode& text, const Room& room, TextMeasure& measure) {
    const QFontMetricsF& metrics = measure.metrics(text.style);
    QStringList lines = wrapLines(text.text, room.width, text.style, measure);
    // A limit of zero or less means no limit. Lines past the limit are dropped without any mark in
    // the text.
    if (text.options.maxLines > 0 && lines.size() > text.options.maxLines) {
        lines = lines.mid(0, text.options.maxLines);
    }
    const double lineHeight = metrics.ascent() + metrics.descent();
    double widest = 0;
    std::vector<double> widths;
    for (const QString& line : lines) {
        widths.push_back(metrics.horizontalAdvance(line));
        widest = std::max(widest, widths.back());
    }
    const double width = text.options.align == HAlign::Left ? widest : room.width;
    const auto count = static_cast<double>(lines.size());
    // Line spacing goes between lines and not after the last: three lines of height 12 with a
    // spacing of 2 take 36 + 4 = 40.
    const double height = count * lineHeight + std::max(0.0, count - 1) * text.style.lineSpacing;
    auto laid = makeLaid(node, QSizeF(width, height));
    laid->lineHeight = lineHeight;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double top = static_cast<double>(i) * (lineHeight + text.style.lineSpacing);
        const double left = alignShare(text.options.align) * (width - widths[static_cast<std::size_t>(i)]);
        // Each line records two vertical positions: the point lies on the baseline, one ascent
        // below the line's upper edge, and the last value is that upper edge.
        laid->lines.push_back(
            {lines[i], widths[static_cast<std::size_t>(i)], QPointF(left, top + metrics.ascent()), top});
    }
    return laid;
}

// Gives null for a child of another kind, which rows and columns then lay out at its own size.
const ExpandedNode* asExpanded(const Block& block) {
    return std::get_if<ExpandedNode>(&block.node().data);
}

// An expanded child laid out to exactly its share along the main axis.
std::unique_ptr<Laid> layOutExpanded(const Node& node, const ExpandedNode& expanded, const Room& room,
                                     TextMeasure& measure, bool alongWidth) {
    // The child gets the share as its room but may come out smaller. Only the wrapper is set to
    // the exact share; the child keeps its size at the wrapper's top left.
    std::unique_ptr<Laid> child = layOut(expanded.child.node(), room, measure);
    QSizeF size = child->size;
    if (alongWidth) {
        size.setWidth(room.width);
    } else {
        size.setHeight(room.height);
    }
    auto laid = makeLaid(node, size);
    laid->children.push_back({QPointF(0, 0), std::move(child)});
    return laid;
}

// Works in two passes, because flex shares are known only after the other children are measured.
// In a room of 300 with a spacing of 10, a child 80 wide and two expanded ones with flex 1 and 3
// leave 300 - 80 - 20 = 200, shared as 50 and 150.
std::unique_ptr<Laid> layOutRow(const Node& node, const RowNode& row, const Room& room, TextMeasure& measure) {
    const std::size_t count = row.children.size();
    const double spacing = row.options.spacing * static_cast<double>(count > 0 ? count - 1 : 0);
    std::vector<std::unique_ptr<Laid>> laid(count);
    double used = 0;
    double flexSum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const ExpandedNode* expanded = asExpanded(row.children[i])) {
            flexSum += expanded->flex;
            continue;
        }
        // Children are served in order: each is offered what the earlier ones left over, down to
        // zero, with the spacing of the whole row already set aside.
        laid[i] =
            layOut(row.children[i].node(), Room{std::max(0.0, room.width - used - spacing), room.height}, measure);
        used += laid[i]->size.width();
    }
    const double free = std::max(0.0, room.width - used - spacing);
    for (std::size_t i = 0; i < count; ++i) {
        if (const ExpandedNode* expanded = asExpanded(row.children[i])) {
            laid[i] = layOutExpanded(row.children[i].node(), *expanded,
                                     Room{free * expanded->flex / flexSum, room.height}, measure, true);
            used += laid[i]->size.width();
        }
    }
    // Flex children or an alignment other than Start need the full width to work in; otherwise the
    // row shrinks to its children.
    const bool fill = flexSum > 0 || row.options.mainAlign != MainAlign::Start;
    const double width = fill ? room.width : used + spacing;
    double height = 0;
    for (const auto& child : laid) {
        height = std::max(height, child->size.height());
    }
    auto result = makeLaid(node, QSizeF(width, height));
    // Where flex children have taken the rest, no free space remains and the alignment has no
    // visible effect.
    const MainRun run = mainRun(row.options.mainAlign, width - used - spacing, row.options.spacing, count);
    double x = run.start;
    for (auto& child : laid) {
        // Cross alignment needs the tallest child's height, so children are placed only after all
        // of them are laid out.
        const double y = alignShare(row.options.crossAlign) * (height - child->size.height());
        const double childWidth = child->size.width();
        result->children.push_back({QPointF(x, y), std::move(child)});
        x += childWidth + run.between;
    }
    return result;
}

// Like a row turned on its side, except that the height may be unbounded. There is then no free
// space to share, so expanded children are laid out at their own height in the first pass and the
// main alignment has no effect.
std::unique_ptr<Laid> layOutColumn(const Node& node, const ColumnNode& column, const Room& room, TextMeasure& measure) {
    const std::size_t count = column.children.size();
    const double spacing = column.options.spacing * static_cast<double>(count > 0 ? count - 1 : 0);
    const bool bounded = std::isfinite(room.height);
    std::vector<std::unique_ptr<Laid>> laid(count);
    double used = 0;
    double flexSum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ExpandedNode* expanded = asExpanded(column.children[i]);
        if (expanded != nullptr && bounded) {
            flexSum += expanded->flex;
            continue;
        }
        // The child is not limited to the height that is left, so a column can grow taller than
        // its room.
        laid[i] = layOut(column.children[i].node(), Room{room.width, kUnbounded}, measure);
        used += laid[i]->size.height();
    }
    const double free = bounded ? std::max(0.0, room.height - used - spacing) : 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // Entries still null are exactly the expanded children skipped above, so asExpanded cannot
        // return null here.
        if (laid[i] == nullptr) {
            const ExpandedNode& expanded = *asExpanded(column.children[i]);
            laid[i] = layOutExpanded(column.children[i].node(), expanded,
                                     Room{room.width, free * expanded.flex / flexSum}, measure, false);
            used += laid[i]->size.height();
        }
    }
    // An unbounded height cannot be filled, so the column then keeps the height of its children
    // and gaps.
    const bool fill = bounded && (flexSum > 0 || column.options.mainAlign != MainAlign::Start);
    const double height = fill ? room.height : used + spacing;
    double width = 0;
    for (const auto& child : laid) {
        width = std::max(width, child->size.width());
    }
    // Centre and right alignment refer to the room's width, not to that of the widest child.
    if (column.options.crossAlign != HAlign::Left) {
        width = room.width;
    }
    auto result = makeLaid(node, QSizeF(width, height));
    const MainRun run = mainRun(column.options.mainAlign, height - used - spacing, column.options.spacing, count);
    double y = run.start;
    for (auto& child : laid) {
        const double x = alignShare(column.options.crossAlign) * (width - child->size.width());
        const double childHeight = child->size.height();
        result->children.push_back({QPointF(x, y), std::move(child)});
        y += childHeight + run.between;
    }
    return result;
}

// Fills runs from left to right and opens a new one when a child no longer fits. In a room of 100
// with a spacing of 5, children 40, 40 and 30 wide give a first run of 85; the third would make it
// 120 and starts a second run.
std::unique_ptr<Laid> layOutWrap(const Node& node, const WrapNode& wrap, const Room& room, TextMeasure& measure) {
    struct Run {
        std::vector<std::unique_ptr<Laid>> children;
        double width = 0;
        double height = 0;
    };
    // There is a run from the outset, so back() and front() are valid and the gap count below
    // cannot wrap around, even without children.
    std::vector<Run> runs(1);
    for (const Block& child : wrap.children) {
        std::unique_ptr<Laid> laid = layOut(child.node(), Room{room.width, kUnbounded}, measure);
        Run* run = &runs.back();
        const double extra = run->children.empty() ? 0 : wrap.options.spacing;
        // The first child of a run is accepted at any width. One wider than the room thus gets a
        // run of its own, and no empty run is left before it.
        if (!run->children.empty() && run->width + extra + laid->size.width() > room.width + kFitSlack) {
            runs.emplace_back();
            run = &runs.back();
        }
        // Emptiness is tested again because run may now be the new one, whose first child takes no
        // spacing.
        run->width += (run->children.empty() ? 0 : wrap.options.spacing) + laid->size.width();
        run->height = std::max(run->height, laid->size.height());
        run->children.push_back(std::move(laid));
    }
    double widest = 0;
    double height = 0;
    for (const Run& run : runs) {
        widest = std::max(widest, run.width);
        height += run.height;
    }
    height += wrap.options.runSpacing * static_cast<double>(runs.size() - 1);
    // Left-aligned runs need only the widest run's width; the other alignments use the whole room,
    // and each run is shifted on its own.
    const double width = wrap.options.align == HAlign::Left ? widest : room.width;
    // Without children the single run is empty and the block takes no height.
    auto result = makeLaid(node, QSizeF(width, runs.front().children.empty() ? 0 : height));
    double y = 0;
    for (Run& run : runs) {
        double x = alignShare(wrap.options.align) * (width - run.width);
        for (auto& child : run.children) {
            const double childWidth = child->size.width();
            result->children.push_back({QPointF(x, y), std::move(child)});
            x += childWidth + wrap.options.spacing;
        }
        y += run.height + wrap.options.runSpacing;
    }
    return result;
}

// A stack child's room and the room it takes along one axis: stretched between two offsets, or from one of them.
struct AxisPlace {
    double room = 0;
    bool stretch = false;
};

// With both offsets set, the child's extent is fixed: an extent of 100 with offsets 10 and 20
// gives 70, stretched. With one offset or none, the result is only the room offered, and the child
// keeps its own size.
AxisPlace axisPlace(std::optional<double> first, std::optional<double> second, double extent) {
    if (first && second) {
        return {std::max(0.0, extent - *first - *second), true};
    }
    return {std::max(0.0, extent - first.value_or(0) - second.value_or(0)), false};
}

// The first offset wins when both are set. The second counts from the far edge: in an extent of
// 100, an offset of 20 and a size of 30 place the child at 100 - 20 - 30 = 50.
double axisOffset(std::optional<double> first, std::optional<double> second, double extent, double size) {
    if (first) {
        return *first;
    }
    if (second) {
        return extent - *second - size;
    }
    return 0;
}

// The height comes from the stack's own option, else from a finite room, else from the child that
// reaches furthest. Children are placed in a second pass, because bottom offsets count from that
// final height.
std::unique_ptr<Laid> layOutStack(const Node& node, const StackNode& stack, const Room& room, TextMeasure& measure) {
    const double width = stack.options.width.value_or(room.width);
    std::optional<double> height = stack.options.height;
    if (!height && std::isfinite(room.height)) {
        height = room.height;
    }
    struct Child {
        std::unique_ptr<Laid> laid;
        Position position;
    };
    std::vector<Child> children;
    double reach = 0;
    for (const Block& block : stack.children) {
        const auto* place = std::get_if<PositionedNode>(&block.node().data);
        // A plain child gets an empty position, which puts it at the top left with the whole stack
        // as its room.
        const Position position = place != nullptr ? place->position : Position{};
        const AxisPlace across = axisPlace(position.left, position.right, width);
        // Without a known height, top and bottom offsets cannot stretch a child, so it is measured
        // at its own height.
        const AxisPlace down = height ? axisPlace(position.top, position.bottom, *height) : AxisPlace{kUnbounded};
        std::unique_ptr<Laid> laid;
        if (place != nullptr) {
            std::unique_ptr<Laid> inner = layOut(place->child.node(), Room{across.room, down.room}, measure);
            // The stretched size belongs to the wrapper around the positioned child; the child
            // inside keeps the size it was laid out to.
            QSizeF size = inner->size;
            if (across.stretch) {
                size.setWidth(across.room);
            }
            if (down.stretch) {
                size.setHeight(down.room);
            }
            laid = makeLaid(block.node(), size);
            laid->children.push_back({QPointF(0, 0), std::move(inner)});
        } else {
            laid = layOut(block.node(), Room{across.room, down.room}, measure);
        }
        // The height this child asks of the stack, offsets included: top 10, height 30 and bottom
        // 5 ask for 45.
        reach = std::max(reach, position.top.value_or(0) + laid->size.height() + position.bottom.value_or(0));
        children.push_back({std::move(laid), position});
    }
    const double finalHeight = height.value_or(reach);
    auto result = makeLaid(node, QSizeF(width, finalHeight));
    for (Child& child : children) {
        const QPointF offset(
            axisOffset(child.position.left, child.position.right, width, child.laid->size.width()),
            axisOffset(child.position.top, child.position.bottom, finalHeight, child.laid->size.height()));
        result->children.push_back({offset, std::move(child.laid)});
    }
    return result;
}

std::unique_ptr<Laid> layOutRotated(const Node& node, const RotatedNode& rotated, const Room& room,
                                    TextMeasure& measure) {
    // Turned content may run along the room's height, so the child is offered the longer of the
    // two sides as its width.
    const double across = std::isfinite(room.height) ? std::max(room.width, room.height) : room.width;
    std::unique_ptr<Laid> child = layOut(rotated.child.node(), Room{across, kUnbounded}, measure);
    const double c = std::abs(std::cos(rotated.angle));
    const double s = std::abs(std::sin(rotated.angle));
    const double w = child->size.width();
    const double h = child->size.height();
    // The size of the upright rectangle around the turned child; absolute values keep it positive
    // for any angle, given in radians. A child of 100 by 20 at a quarter turn has c = 0 and s = 1,
    // giving 20 by 100, and the centring offset becomes (-40, 40).
    auto result = makeLaid(node, QSizeF(w * c + h * s, w * s + h * c));
    // The child is kept unturned here, centred on the box; painting turns it about the centre.
    const QPointF offset((result->size.width() - w) / 2, (result->size.height() - h) / 2);
    result->children.push_back({offset, std::move(child)});
    return result;
}

std::unique_ptr<Laid> layOutBox(const Node& node, const BoxNode& box, const Room& room, TextMeasure& measure) {
    const BoxStyle& style = box.style;
    const double outerWidth = style.width.value_or(room.width);
    const double outerHeight = style.height.value_or(room.height);
    // The child is offered the box's own size where set, otherwise the room, less the padding.
    // Padding larger than the box leaves zero and not a negative room.
    const Room inner{std::max(0.0, outerWidth - style.padding.horizontal()),
                     std::max(0.0, outerHeight - style.padding.vertical())};
    std::unique_ptr<Laid> child = box.child ? layOut(box.child->node(), inner, measure) : nullptr;
    const QSizeF content = child ? child->size : QSizeF(0, 0);
    // An explicit width wins, then an alignment other than Left takes the whole room, and
    // otherwise the box wraps its content and padding. The height follows the same order, but
    // fills the room only when that is finite.
    double width = content.width() + style.padding.horizontal();
    if (style.width) {
        width = *style.width;
    } else if (style.align != HAlign::Left) {
        width = room.width;
    }
    double height = content.height() + style.padding.vertical();
    if (style.height) {
        height = *style.height;
    } else if (style.valign != VAlign::Top && std::isfinite(room.height)) {
        height = room.height;
    }
    auto result = makeLaid(node, QSizeF(width, height));
    if (child) {
        // Alignment shares out what is left inside the padding. With a width of 100, a padding of
        // 10 on both sides and content 40 wide, Center gives 10 + 0.5 * (100 - 20 - 40) = 30.
        const QPointF offset(
            style.padding.left + alignShare(style.align) * (width - style.padding.horizontal() - content.width()),
            style.padding.top + alignShare(style.valign) * (height - style.padding.vertical() - content.height()));
        result->children.push_back({offset, std::move(child)});
    }
    return result;
}

// The narrowest and the widest a block can be laid out (a table column's range).
struct WidthRange {
    double min = 0;
    double max = 0;
};

// Declared ahead because ranges recurse: containers and table cells ask for the range of the
// blocks inside them.
WidthRange widthRange(const Node& node, TextMeasure& measure);

// The minimum is the widest word and the maximum the widest paragraph set on one line. Words are
// split at plain spaces only, so a hyphenated word counts whole even though wrapLines may break
// it.
WidthRange textWidthRange(const QString& text, const TextStyle& style, TextMeasure& measure) {
    WidthRange range;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        range.max = std::max(range.max, measure.width(style, paragraph));
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            range.min = std::max(range.min, measure.width(style, word));
        }
    }
    return range;
}

const CellStyle& cellStyle(const TableSpec& spec, const TableCell& cell) {
    // Stands in for a style index outside the table's list. It is static because the function
    // returns a reference.
    static const CellStyle plain{};
    return cell.style < spec.cellStyles.size() ? spec.cellStyles[cell.style] : plain;
}

WidthRange cellWidthRange(const TableSpec& spec, const TableCell& cell, TextMeasure& measure) {
    // A cell's block takes precedence over its text, as in layOutTableRow.
    return cell.content ? widthRange(cell.content->node(), measure)
                        : textWidthRange(cell.text, cellStyle(spec, cell).text, measure);
}

// For children side by side: widths add up, and the gaps count in full at both ends of the range.
WidthRange sumRanges(const std::vector<Block>& children, double spacing, TextMeasure& measure) {
    WidthRange sum;
    for (const Block& child : children) {
        const WidthRange r = widthRange(child.node(), measure);
        sum.min += r.min;
        sum.max += r.max;
    }
    const double gaps = spacing * static_cast<double>(children.empty() ? 0 : children.size() - 1);
    return {sum.min + gaps, sum.max + gaps};
}

// For children that share the same width, so the most demanding one decides each end of the range.
WidthRange widestRange(const std::vector<Block>& children, TextMeasure& measure) {
    WidthRange widest;
    for (const Block& child : children) {
        const WidthRange r = widthRange(child.node(), measure);
        widest.min = std::max(widest.min, r.min);
        widest.max = std::max(widest.max, r.max);
    }
    return widest;
}

std::vector<WidthRange> columnRanges(const TableSpec& spec, TextMeasure& measure);

WidthRange widthRange(const Node& node, TextMeasure& measure) {
    if (const auto* text = std::get_if<TextNode>(&node.data)) {
        return textWidthRange(text->text, text->style, measure);
    }
    if (const auto* spacer = std::get_if<SpacerNode>(&node.data)) {
        return {spacer->width, spacer->width};
    }
    if (const auto* row = std::get_if<RowNode>(&node.data)) {
        return sumRanges(row->children, row->options.spacing, measure);
    }
    if (const auto* column = std::get_if<ColumnNode>(&node.data)) {
        return widestRange(column->children, measure);
    }
    if (const auto* expanded = std::get_if<ExpandedNode>(&node.data)) {
        return widthRange(expanded->child.node(), measure);
    }
    if (const auto* wrap = std::get_if<WrapNode>(&node.data)) {
        // At its narrowest a wrap has one child per run, and at its widest all of them stand in a
        // single run.
        return {widestRange(wrap->children, measure).min,
                sumRanges(wrap->children, wrap->options.spacing, measure).max};
    }
    if (const auto* stack = std::get_if<StackNode>(&node.data)) {
        if (stack->options.width) {
            return {*stack->options.width, *stack->options.width};
        }
        return widestRange(stack->children, measure);
    }
    if (const auto* place = std::get_if<PositionedNode>(&node.data)) {
        const WidthRange r = widthRange(place->child.node(), measure);
        const double offsets = place->position.left.value_or(0) + place->position.right.value_or(0);
        return {r.min + offsets, r.max + offsets};
    }
    if (const auto* rotatedNode = std::get_if<RotatedNode>(&node.data)) {
        // The turned width also depends on the child's height, so it takes a real layout, with the
        // child offered its widest width. That one result serves as both ends of the range.
        const double width =
            layOut(node, Room{widthRange(rotatedNode->child.node(), measure).max}, measure)->size.width();
        return {width, width};
    }
    if (const auto* box = std::get_if<BoxNode>(&node.data)) {
        if (box->style.width) {
            return {*box->style.width, *box->style.width};
        }
        const WidthRange r = box->child ? widthRange(box->child->node(), measure) : WidthRange{};
        return {r.min + box->style.padding.horizontal(), r.max + box->style.padding.horizontal()};
    }
    if (const auto* circleNode = std::get_if<CircleNode>(&node.data)) {
        return {circleNode->diameter, circleNode->diameter};
    }
    if (const auto* tableNode = std::get_if<TableNode>(&node.data)) {
        WidthRange sum;
        for (const WidthRange& r : columnRanges(tableNode->spec, measure)) {
            sum.min += r.min;
            sum.max += r.max;
        }
        return sum;
    }
    // Rules end up here. They take the width they are given, so they do not widen a table column.
    return {};
}

// A row with more cells than there are declared columns adds columns, so later code can index the
// result by any cell position.
std::size_t columnCount(const TableSpec& spec) {
    std::size_t count = spec.columns.size();
    for (const TableRow& row : spec.rows) {
        count = std::max(count, row.cells.size());
    }
    return count;
}

std::vector<ColumnWidth> columnKinds(const TableSpec& spec) {
    // Columns beyond the declared ones keep the default ColumnWidth.
    std::vector<ColumnWidth> kinds(columnCount(spec));
    std::copy(spec.columns.begin(), spec.columns.end(), kinds.begin());
    return kinds;
}

// How narrow and how wide each column can be: a fixed one its width, a flex one nothing of its own, a content one
// from its longest word to its longest line, padding included.
std::vector<WidthRange> columnRanges(const TableSpec& spec, TextMeasure& measure) {
    const std::vector<ColumnWidth> kinds = columnKinds(spec);
    std::vector<WidthRange> ranges(kinds.size());
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if (kinds[c].kind == ColumnWidth::Kind::Fixed) {
            ranges[c] = {kinds[c].value, kinds[c].value};
        }
    }
    for (const TableRow& row : spec.rows) {
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (kinds[c].kind == ColumnWidth::Kind::Content) {
                const WidthRange r = cellWidthRange(spec, row.cells[c], measure);
                // Padding is added here because layOutTableRow takes it off again before laying
                // out the cell. Without it, a column at its maximum would still be too narrow for
                // its longest line.
                ranges[c].min = std::max(ranges[c].min, r.min + spec.cellPadding.horizontal());
                ranges[c].max = std::max(ranges[c].max, r.max + spec.cellPadding.horizontal());
            }
        }
    }
    return ranges;
}

// Fixed columns take their width; content columns their content's (shrunk toward their narrowest when the room is
// short, grown in proportion when a full-width table has room left); flex columns share what is left.
std::vector<double> columnWidths(const TableSpec& spec, double room, TextMeasure& measure) {
    const std::vector<ColumnWidth> kinds = columnKinds(spec);
    const std::vector<WidthRange> ranges = columnRanges(spec, measure);
    const std::size_t count = kinds.size();
    std::vector<double> widths(count, 0.0);
    double left = room;
    double contentMin = 0;
    double contentMax = 0;
    double flexSum = 0;
    for (std::size_t c = 0; c < count; ++c) {
        switch (kinds[c].kind) {
            case ColumnWidth::Kind::Fixed:
                widths[c] = kinds[c].value;
                left -= kinds[c].value;
                break;
            case ColumnWidth::Kind::Flex:
                // A flex value of zero or less counts as 1. The division below applies the same
                // rule, so the shares add up to the free width.
                flexSum += kinds[c].value > 0 ? kinds[c].value : 1;
                break;
            case ColumnWidth::Kind::Content:
                contentMin += ranges[c].min;
                contentMax += ranges[c].max;
                break;
        }
    }
    // Fixed columns keep their width even when they exceed the room; the other columns then get
    // nothing.
    left = std::max(0.0, left);
    for (std::size_t c = 0; c < count; ++c) {
        if (kinds[c].kind != ColumnWidth::Kind::Content) {
            continue;
        }
        if (contentMax <= left) {
            widths[c] = ranges[c].max;
            if (spec.fullWidth && flexSum == 0) {
                const double extra = left - contentMax;
                // Extra room goes out in proportion to the maximum widths: maxima of 50 and 100 in
                // a room of 300 leave 150 extra and become 100 and 200. If the maxima are all
                // zero, a proportion would divide by zero, so the extra is split by the column
                // count.
                widths[c] += contentMax > 0 ? extra * ranges[c].max / contentMax : extra / static_cast<double>(count);
            }
        } else if (contentMin <= left) {
            // Each column moves the same fraction of the way from its minimum to its maximum. With
            // ranges 40 to 100 and 60 to 200 and 200 left, the share is (200 - 100) / (300 - 100)
            // = 0.5, giving 70 and 130.
            const double share = contentMax > contentMin ? (left - contentMin) / (contentMax - contentMin) : 0;
            widths[c] = ranges[c].min + (ranges[c].max - ranges[c].min) * share;
        } else {
            // Even the minimum widths do not fit, so they are scaled down together: minima of 40
            // and 60 with 50 left become 20 and 30, and words may then be broken between letters.
            widths[c] = contentMin > 0 ? ranges[c].min * left / contentMin : 0;
        }
    }
    if (flexSum > 0) {
        // Content columns come first: flex columns get width only when all content columns already
        // have their maximum.
        const double free = std::max(0.0, left - std::min(contentMax, left));
        for (std::size_t c = 0; c < count; ++c) {
            if (kinds[c].kind == ColumnWidth::Kind::Flex) {
                widths[c] = free * (kinds[c].value > 0 ? kinds[c].value : 1) / flexSum;
            }
        }
    }
    return widths;
}

std::unique_ptr<Laid> layOutTable(const Node& node, const TableNode& table, const Room& room, TextMeasure& measure) {
    // Widths are worked out once for the whole table, so the cells of different rows line up.
    const std::vector<double> widths = columnWidths(table.spec, room.width, measure);
    auto result = makeLaid(node, QSizeF(std::accumulate(widths.begin(), widths.end(), 0.0), 0));
    double y = 0;
    for (std::size_t r = 0; r < table.spec.rows.size(); ++r) {
        std::unique_ptr<Laid> row = layOutTableRow(node, r, widths, measure);
        const double height = row->size.height();
        result->children.push_back({QPointF(0, y), std::move(row)});
        y += height;
    }
    // The height is known only after the last row; until then the result carries 0.
    result->size.setHeight(y);
    return result;
}

}  // namespace

// Metrics are made on first use and kept by bold flag and size, so styles that differ in other
// fields share an entry. They are taken for the output device, which makes the measured widths
// match its resolution.
const QFontMetricsF& TextMeasure::metrics(const TextStyle& style) {
    const std::pair<bool, double> key(style.bold, style.size);
    auto found = m_metrics.find(key);
    if (found == m_metrics.end()) {
        found = m_metrics.emplace(key, QFontMetricsF(m_fonts.font(style), m_device)).first;
    }
    return found->second;
}

// Lets a caller fix the widths once and then lay out rows one at a time with layOutTableRow.
std::vector<double> tableColumnWidths(const TableSpec& spec, double room, TextMeasure& measure) {
    return columnWidths(spec, room, measure);
}

// Expects a table node, a valid row index and at least one width per cell of the row. Cells are
// laid out first and wrapped second, because each cell box takes the height of the tallest
// content.
std::unique_ptr<Laid> layOutTableRow(const Node& tableNode, std::size_t r, const std::vector<double>& widths,
                                     TextMeasure& measure) {
    const TableSpec& spec = std::get<TableNode>(tableNode.data).spec;
    const TableRow& source = spec.rows[r];
    auto row = std::make_unique<Laid>();
    row->role = Laid::Role::TableRow;
    row->node = &tableNode;
    row->row = static_cast<int>(r);
    row->header = static_cast<int>(r) < spec.headerRows;
    row->fill = source.fill;
    std::vector<std::unique_ptr<Laid>> contents;
    double height = 0;
    for (std::size_t c = 0; c < source.cells.size(); ++c) {
        const TableCell& cell = source.cells[c];
        const Room room{std::max(0.0, widths[c] - spec.cellPadding.horizontal())};
        if (cell.content) {
            contents.push_back(layOut(cell.content->node(), room, measure));
        } else {
            const CellStyle& style = cellStyle(spec, cell);
            // A text cell has no node of its own, so one is built here for layOutText. The Laid
            // refers to it by address and has to own it; otherwise that pointer would dangle once
            // this block ends. Moving the shared pointer leaves the node where it is.
            auto own = std::make_shared<const Node>(Node{TextNode{cell.text, style.text, {.align = style.align}}, {}});
            contents.push_back(layOut(*own, room, measure));
            contents.back()->own = std::move(own);
        }
        height = std::max(height, contents.back()->size.height());
    }
    height += spec.cellPadding.vertical();
    double x = 0;
    // Runs over the columns and not the cells, so a short row still gets empty cell boxes across
    // the full table width.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        auto cell = std::make_unique<Laid>();
        cell->role = Laid::Role::TableCell;
        cell->node = &tableNode;
        cell->size = QSizeF(widths[c], height);
        if (c < contents.size()) {
            cell->fill = source.cells[c].fill;
            // Content sits at the top of the cell inside the padding; for text, the horizontal
            // alignment was already applied within its lines.
            cell->children.push_back({QPointF(spec.cellPadding.left, spec.cellPadding.top), std::move(contents[c])});
        }
        row->children.push_back({QPointF(x, 0), std::move(cell)});
        x += widths[c];
    }
    row->size = QSizeF(x, height);
    return row;
}

// The one entry point for laying out any node, called again by the containers for their children.
// The caller owns the returned tree, but not the nodes it points at.
std::unique_ptr<Laid> layOut(const Node& node, const Room& room, TextMeasure& measure) {
    if (const auto* text = std::get_if<TextNode>(&node.data)) {
        return layOutText(node, *text, room, measure);
    }
    if (const auto* spacer = std::get_if<SpacerNode>(&node.data)) {
        return makeLaid(node, QSizeF(spacer->width, spacer->height));
    }
    if (const auto* row = std::get_if<RowNode>(&node.data)) {
        return layOutRow(node, *row, room, measure);
    }
    if (const auto* column = std::get_if<ColumnNode>(&node.data)) {
        return layOutColumn(node, *column, room, measure);
    }
    // Reached when no parent hands out shares, such as in a column of unbounded height: the node
    // simply takes its child's size.
    if (const auto* expanded = std::get_if<ExpandedNode>(&node.data)) {
        auto laid = layOut(expanded->child.node(), room, measure);
        auto result = makeLaid(node, laid->size);
        result->children.push_back({QPointF(0, 0), std::move(laid)});
        return result;
    }
    if (const auto* wrap = std::get_if<WrapNode>(&node.data)) {
        return layOutWrap(node, *wrap, room, measure);
    }
    if (const auto* stack = std::get_if<StackNode>(&node.data)) {
        return layOutStack(node, *stack, room, measure);
    }
    if (const auto* place = std::get_if<PositionedNode>(&node.data)) {
        // Outside a stack the offsets are padding.
        const Position& p = place->position;
        BoxNode asBox{place->child, {}};
        asBox.style.padding = Insets{p.left.value_or(0), p.top.value_or(0), p.right.value_or(0), p.bottom.value_or(0)};
        // The local box only carries the padding; the result is still tied to the positioned node.
        return layOutBox(node, asBox, room, measure);
    }
    if (const auto* rotatedNode = std::get_if<RotatedNode>(&node.data)) {
        return layOutRotated(node, *rotatedNode, room, measure);
    }
    if (const auto* box = std::get_if<BoxNode>(&node.data)) {
        return layOutBox(node, *box, room, measure);
    }
    if (const auto* circleNode = std::get_if<CircleNode>(&node.data)) {
        return makeLaid(node, QSizeF(circleNode->diameter, circleNode->diameter));
    }
    if (const auto* ruleNode = std::get_if<RuleNode>(&node.data)) {
        // A rule fills the width of its room, and only its thickness is its own.
        return makeLaid(node, QSizeF(room.width, ruleNode->thickness));
    }
    // std::get throws for any other kind, so a new node type needs a branch above, and one in
    // widthRange too, where an unhandled kind silently counts as zero width.
    const auto& tableNode = std::get<TableNode>(node.data);
    return layOutTable(node, tableNode, room, measure);
}

}  // namespace pdf_kit
