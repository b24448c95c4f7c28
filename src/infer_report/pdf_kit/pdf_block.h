#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "infer_report/pdf_kit/pdf_style.h"

namespace pdf_kit {

struct Node;

// One element of a document's block tree: an immutable value, cheap to copy (children are shared). Built with
// the functions below; laid out, paginated and painted by PdfDocument.
class Block {
public:
    explicit Block(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    const Node& node() const { return *m_node; }

private:
    std::shared_ptr<const Node> m_node;
};

struct TextOptions {
    // Each line's place in the text's width. A left-aligned text is as wide as its widest line; any other
    // takes the whole width it is given.
    HAlign align = HAlign::Left;
    // The lines after this many are left out; 0 keeps them all.
    int maxLines = 0;
};

struct RowOptions {
    double spacing = 0;
    VAlign crossAlign = VAlign::Top;
    MainAlign mainAlign = MainAlign::Start;
};

struct ColumnOptions {
    double spacing = 0;
    HAlign crossAlign = HAlign::Left;
    // Anything but Start makes a column as high as a bounded room (a box or stack of fixed height).
    MainAlign mainAlign = MainAlign::Start;
};

struct WrapOptions {
    double spacing = 0;
    double runSpacing = 0;
    HAlign align = HAlign::Left;
};

// Offsets of a stack child from the stack's edges. With neither left nor right the child sits at the left edge,
// with neither top nor bottom at the top; with both of a pair it is stretched between them.
struct Position {
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
};

struct StackOptions {
    // Without them the stack takes the room's width and, when bounded, its height; otherwise as high as its
    // children reach.
    std::optional<double> width;
    std::optional<double> height;
};

struct ColumnWidth {
    enum class Kind { Content, Fixed, Flex };
    Kind kind = Kind::Content;
    double value = 0;

    static ColumnWidth content() { return {}; }
    static ColumnWidth fixed(double points) { return {Kind::Fixed, points}; }
    static ColumnWidth flex(double share = 1) { return {Kind::Flex, share}; }
};

// The look of a table's text cells, shared by the cells that name it.
struct CellStyle {
    TextStyle text;
    HAlign align = HAlign::Left;
};

// A cell holds any block, or (the light form for long tables) a text in one of its table's cell styles; a cell's
// content is laid out only when its row is placed.
struct TableCell {
    TableCell(Block content) : content(std::move(content)) {}  // NOLINT(google-explicit-constructor)
    TableCell(Block content, QColor fill) : content(std::move(content)), fill(fill) {}
    TableCell(QString text, std::uint8_t style, std::optional<QColor> fill = std::nullopt)
        : text(std::move(text)), style(style), fill(fill) {}
    std::optional<Block> content;
    QString text;
    // An index into the table's cellStyles.
    std::uint8_t style = 0;
    std::optional<QColor> fill;
};

struct TableRow {
    std::vector<TableCell> cells;
    std::optional<QColor> fill;
};

struct TableSpec {
    std::vector<TableRow> rows;
    // The first rows form the header, repeated at the top of every page the table runs onto.
    int headerRows = 0;
    // One entry per column; columns without one are sized by their content.
    std::vector<ColumnWidth> columns;
    // Every outer and inner grid line; none without it.
    std::optional<Line> border;
    Insets cellPadding = Insets::all(5);
    // The styles the text cells name.
    std::vector<CellStyle> cellStyles;
    // The table spans the whole width it is given; content-sized columns share the room left over in proportion
    // to their content.
    bool fullWidth = false;
};

struct BulletStyle {
    double diameter = 5.67;
    // From the left edge to the dot, and from the top of the line down to the dot.
    double indent = 14.17;
    double top = 4.25;
    // Between the dot and the text.
    double textGap = 5.67;
    QColor color = Qt::black;
};

// Text, wrapped at spaces (a word wider than the room breaks between letters); "\n" starts a new line. A text in
// the page flow may run onto the next page between its lines.
Block text(const QString& text, const TextStyle& style = {}, const TextOptions& options = {});
// An empty block of the given height (and no width).
Block gap(double height);
// An empty block of the given size.
Block spacer(double width, double height);
// Children side by side. Expanded children share the width the others leave; a row with one, or with a main
// alignment other than Start, takes the whole width it is given.
Block row(std::vector<Block> children, const RowOptions& options = {});
// Children one below the other. A column in the page flow may run onto the next page between its children.
Block column(std::vector<Block> children, const ColumnOptions& options = {});
// In a row: a share of the width left over; in a column of bounded height: a share of the height left over.
Block expanded(Block child, double flex = 1);
// Children left to right, starting a new line (run) when the next one does not fit.
Block wrapRow(std::vector<Block> children, const WrapOptions& options = {});
// Children painted over each other in order, each at its place (unpositioned ones at the top left).
Block stack(std::vector<Block> children, const StackOptions& options = {});
Block positioned(Block child, const Position& position);
// The child turned by the angle (radians, counter-clockwise as seen on the page: -pi/2 makes a text read
// downward); it takes the room of the turned child's bounding box.
Block rotated(Block child, double angleRadians);
Block box(Block child, const BoxStyle& style);
// A box without a child: a filled or bordered rectangle of its fixed size.
Block box(const BoxStyle& style);
Block padded(Block child, const Insets& padding);
Block circle(double diameter, const QColor& fill);
// A horizontal line across the whole width it is given.
Block rule(double thickness, const QColor& color = Qt::black);
// A table breaks between rows across pages, repeating its header rows.
Block table(TableSpec spec);
// The content after a filled dot: a row of the dot (indented) and the content beside it.
Block bullet(Block content, const BulletStyle& style = {});
// The same block carrying a name that the recording reports, so tests can find it.
Block tagged(const QString& tag, Block block);
// The same block kept with the start of what follows it in the page flow (a heading with its text or table):
// when that start would land on the next page, the block goes there too. Kept blocks that follow each other (a
// title and its note) and the gaps between them move together; a group taller than a page is placed as it comes.
Block keepWithNext(Block block);

}  // namespace pdf_kit
