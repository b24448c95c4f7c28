#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "infer_report/pdf_kit/pdf_style.h"

namespace pdf_kit {

enum class RecordedKind {
    Text,
    // One laid-out line of a text, as painted.
    TextRun,
    Gap,
    Row,
    Column,
    Expanded,
    Wrap,
    Stack,
    Positioned,
    Rotated,
    Box,
    Circle,
    Rule,
    Table,
    TableRow,
};

// One painted block or text run. Rectangles are in page points from the top left of the paper, after any
// rotation (the bounding box of the turned rectangle). A block that runs over pages is recorded where it starts,
// with its whole size.
struct RecordedItem {
    RecordedKind kind = RecordedKind::Box;
    int page = 0;
    // 0 for the blocks of the page flow, one more for each block they sit in.
    int depth = 0;
    QRectF rect;
    QString tag;
    // Text and TextRun: the text (the whole text for Text, the line for TextRun) and its style.
    QString text;
    TextStyle style;
    // The turn of the item, summed over the rotated blocks it sits in (radians, counter-clockwise on the page).
    double angle = 0;
    // Box, Circle, Rule: the fill (a rule's colour is its fill); Box: its edge lines and clipping.
    std::optional<QColor> fill;
    std::optional<BoxStyle> box;
    // The clip rectangle the item is painted in (page points), when a clipping box holds it.
    std::optional<QRectF> clip;
    // TableRow: its index in the table's rows and whether it is a header row (repeated ones are recorded again).
    int row = -1;
    bool header = false;
};

// What a document painted, in painting order.
struct Recording {
    std::vector<RecordedItem> items;
    int pageCount = 0;

    // The texts of the text runs, in order.
    QStringList runTexts() const;
    // The items of one kind, in order.
    std::vector<RecordedItem> ofKind(RecordedKind kind) const;
    // The items carrying the tag, in order.
    std::vector<RecordedItem> tagged(const QString& tag) const;
};

}  // namespace pdf_kit
