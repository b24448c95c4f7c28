#pragma once

#include <optional>

#include <QColor>

// Sizes are PDF points (1/72 inch); y grows downward from the top of the page.
namespace pdf_kit {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
// How the children of a row or column share the room along it that they leave free.
enum class MainAlign { Start, Center, End, SpaceBetween };

struct Insets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Insets all(double v) { return {v, v, v, v}; }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

struct TextStyle {
    double size = 12;
    bool bold = false;
    QColor color = Qt::black;
    // Extra space between the lines of one text.
    double lineSpacing = 0;

    TextStyle withSize(double v) const {
        TextStyle s = *this;
        s.size = v;
        return s;
    }
    TextStyle withBold(bool v = true) const {
        TextStyle s = *this;
        s.bold = v;
        return s;
    }
    TextStyle withColor(const QColor& v) const {
        TextStyle s = *this;
        s.color = v;
        return s;
    }
    TextStyle withLineSpacing(double v) const {
        TextStyle s = *this;
        s.lineSpacing = v;
        return s;
    }
};

// One edge line of a box, drawn inside the box along that edge.
struct Line {
    QColor color = Qt::black;
    double width = 1;
};

struct BoxStyle {
    // Fixed outer sizes; without them the box is as large as its child plus the padding (or, for a child aligned
    // other than left/top, as wide/high as the room it is given).
    std::optional<double> width;
    std::optional<double> height;
    Insets padding;
    std::optional<QColor> fill;
    std::optional<Line> left;
    std::optional<Line> top;
    std::optional<Line> right;
    std::optional<Line> bottom;
    // The child is painted only inside the box.
    bool clip = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;

    BoxStyle& border(const Line& line) {
        left = top = right = bottom = line;
        return *this;
    }
};

}  // namespace pdf_kit
