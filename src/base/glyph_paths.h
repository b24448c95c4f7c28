#pragma once

#include <initializer_list>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The drawing primitives of the glyphs, on the 24 × 24 grid that glyphIcon() (widgets/glyph_icon.h) scales: shapes
// to fill, and lines turned into fillable outlines with round caps and joins.

// The stroke most glyphs are drawn with.
inline constexpr double kGlyphStroke = 2.0;

// The outline of a path as a fillable shape, with round caps and joins.
QPainterPath glyphStroke(const QPainterPath& path, double width);
// A straight line as a path, for stroking.
QPainterPath glyphLine(QPointF from, QPointF to);
// Open and closed paths through the points, in order.
QPainterPath glyphPolyline(std::initializer_list<QPointF> points);
QPainterPath glyphPolygon(std::initializer_list<QPointF> points);
// A stroked straight line and a stroked polyline.
QPainterPath glyphStrokedLine(QPointF from, QPointF to, double width = kGlyphStroke);
QPainterPath glyphStrokedPolyline(std::initializer_list<QPointF> points, double width = kGlyphStroke);
// A filled disc, a stroked ring and a filled rounded box.
QPainterPath glyphDisc(QPointF centre, double radius);
QPainterPath glyphRing(QPointF centre, double radius, double width = kGlyphStroke);
QPainterPath glyphBox(const QRectF& box, double radius);
// An open arc of the ellipse in `box`, from `startDegrees` over `spanDegrees` (counter-clockwise positive).
QPainterPath glyphArc(const QRectF& box, double startDegrees, double spanDegrees);
// The point at `degrees` (counter-clockwise from three o'clock) on the circle round `centre`.
QPointF glyphOnCircle(QPointF centre, double radius, double degrees);
// A stroked arc of the circle round the grid's centre with an arrow head at its end, pointing along the arc.
QPainterPath glyphArcArrow(double radius, double startDegrees, double spanDegrees, double width = kGlyphStroke);
