#pragma once

#include <variant>
#include <vector>

#include <QString>

#include "infer_report/pdf_kit/pdf_block.h"

// The kit's block payloads, read by the layout; built only through the functions of pdf_block.h.
namespace pdf_kit {

struct TextNode {
    QString text;
    TextStyle style;
    TextOptions options;
};
struct SpacerNode {
    double width = 0;
    double height = 0;
};
struct RowNode {
    std::vector<Block> children;
    RowOptions options;
};
struct ColumnNode {
    std::vector<Block> children;
    ColumnOptions options;
};
struct ExpandedNode {
    Block child;
    double flex = 1;
};
struct WrapNode {
    std::vector<Block> children;
    WrapOptions options;
};
struct StackNode {
    std::vector<Block> children;
    StackOptions options;
};
struct PositionedNode {
    Block child;
    Position position;
};
struct RotatedNode {
    Block child;
    double angle = 0;
};
struct BoxNode {
    std::optional<Block> child;
    BoxStyle style;
};
struct CircleNode {
    double diameter = 0;
    QColor fill;
};
struct RuleNode {
    double thickness = 1;
    QColor color;
};
struct TableNode {
    TableSpec spec;
};

using NodeData = std::variant<TextNode, SpacerNode, RowNode, ColumnNode, ExpandedNode, WrapNode, StackNode,
                              PositionedNode, RotatedNode, BoxNode, CircleNode, RuleNode, TableNode>;

struct Node {
    NodeData data;
    QString tag;
    // Placed on the page of the start of what follows it in the flow.
    bool keepWithNext = false;
};

}  // namespace pdf_kit
