#pragma once

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "infer_report/pdf_kit/pdf_fonts.h"
#include "infer_report/pdf_kit/pdf_node.h"

// Measuring and laying out a block tree: every block gets its size and its children their offsets.
namespace pdf_kit {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The room a block is laid out in; the width is always bounded, the height may not be.
struct Room {
    double width = 0;
    double height = kUnbounded;
};

struct Laid;

struct Placed {
    QPointF offset;
    std::unique_ptr<Laid> laid;
};

struct TextLine {
    QString text;
    double width = 0;
    // From the top left of the text block.
    QPointF baseline;
    double top = 0;
};

// A laid-out block. Tables lay out as rows (role TableRow) of cells (role TableCell).
struct Laid {
    enum class Role { Block, TableRow, TableCell };
    Role role = Role::Block;
    const Node* node = nullptr;
    QSizeF size;
    std::vector<Placed> children;
    // Text: its lines, each lineHeight high.
    std::vector<TextLine> lines;
    double lineHeight = 0;
    // TableRow: its index, header or not; TableCell and TableRow: the background.
    int row = -1;
    bool header = false;
    std::optional<QColor> fill;
    // The node of a light table cell's text, made when its row is laid out (node points to it).
    std::shared_ptr<const Node> own;
};

// Text metrics of the fonts on a device (the PDF writer's, at 72 dpi), kept per style.
class TextMeasure {
public:
    TextMeasure(const PdfFonts& fonts, const QPaintDevice* device) : m_fonts(fonts), m_device(device) {}

    const QFontMetricsF& metrics(const TextStyle& style);
    double width(const TextStyle& style, const QString& text) { return metrics(style).horizontalAdvance(text); }

private:
    const PdfFonts& m_fonts;
    const QPaintDevice* m_device;
    std::map<std::pair<bool, double>, QFontMetricsF> m_metrics;
};

std::unique_ptr<Laid> layOut(const Node& node, const Room& room, TextMeasure& measure);

// A table's column widths in the room's width (every cell is measured, none laid out).
std::vector<double> tableColumnWidths(const TableSpec& spec, double room, TextMeasure& measure);
// Row r of a table node laid out in those widths (role TableRow, its cells role TableCell).
std::unique_ptr<Laid> layOutTableRow(const Node& tableNode, std::size_t r, const std::vector<double>& widths,
                                     TextMeasure& measure);

}  // namespace pdf_kit
