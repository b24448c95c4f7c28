/*
 * Builds the nodes of a document's block tree. Every builder wraps its arguments in a node, and
 * the returned Block shares that node as read-only data, so one block can stand in several places.
 * Nothing is measured or painted at this stage; sizes and page breaks come later, when the flow
 * reads the tree.
 */
#include "infer_report/pdf_kit/pdf_block.h"

#include <utility>

#include "infer_report/pdf_kit/pdf_node.h"

namespace pdf_kit {

namespace {

Block make(NodeData data) {
    return Block(std::make_shared<const Node>(Node{std::move(data), {}}));
}

}  // namespace

Block text(const QString& text, const TextStyle& style, const TextOptions& options) {
    return make(TextNode{text, style, options});
}

Block gap(double height) {
    return make(SpacerNode{0, height});
}

Block spacer(double width, double height) {
    return make(SpacerNode{width, height});
}

Block row(std::vector<Block> children, const RowOptions& options) {
    return make(RowNode{std::move(children), options});
}

Block column(std::vector<Block> children, const ColumnOptions& options) {
    return make(ColumnNode{std::move(children), options});
}

// A flex of zero or less counts as 1, so expanded(child, 0) gets the same share as
// expanded(child).
Block expanded(Block child, double flex) {
    return make(ExpandedNode{std::move(child), flex > 0 ? flex : 1});
}

Block wrapRow(std::vector<Block> children, const WrapOptions& options) {
    return make(WrapNode{std::move(children), options});
}

Block stack(std::vector<Block> children, const StackOptions& options) {
    return make(StackNode{std::move(children), options});
}

Block positioned(Block child, const Position& position) {
    return make(PositionedNode{std::move(child), position});
}

Block rotated(Block child, double angleRadians) {
    return make(RotatedNode{std::move(child), angleRadians});
}

Block box(Block child, const BoxStyle& style) {
    return make(BoxNode{std::move(child), style});
}

Block box(const BoxStyle& style) {
    return make(BoxNode{std::nullopt, style});
}

Block padded(Block child, const Insets& padding) {
    BoxStyle style;
    style.padding = padding;
    return box(std::move(child), style);
}

Block circle(double diameter, const QColor& fill) {
    return make(CircleNode{diameter, fill});
}

Block rule(double thickness, const QColor& color) {
    return make(RuleNode{thickness, color});
}

Block table(TableSpec spec) {
    return make(TableNode{std::move(spec)});
}

// With the default style the content starts 14.17 + 5.67 + 5.67 = 25.51 points from the left edge,
// and its wrapped lines stay there because it has its own place in the row.
Block bullet(Block content, const BulletStyle& style) {
    Block dot = padded(circle(style.diameter, style.color), Insets{style.indent, style.top, style.textGap, 0});
    return row({std::move(dot), expanded(std::move(content))});
}

// Nodes are shared and const, so the tag goes on a copy; other holders of the block keep it
// untagged.
Block tagged(const QString& tag, Block block) {
    Node copy = block.node();
    copy.tag = tag;
    return Block(std::make_shared<const Node>(std::move(copy)));
}

// The flow looks for this mark on its own blocks and on the columns, texts and tables it cuts up,
// not inside a row or box that it places whole.
Block keepWithNext(Block block) {
    Node copy = block.node();
    copy.keepWithNext = true;
    return Block(std::make_shared<const Node>(std::move(copy)));
}

}  // namespace pdf_kit
