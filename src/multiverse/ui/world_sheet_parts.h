#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QString>

#include "base/app_text_style.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QWidget;

// Pieces the world's sheets and panels share: header, captions, rows and tiles, in the theme's look.
namespace world_sheet_parts {

// Plain text in a style and colour, wrapping when `wrap`.
QLabel* text(const QString& text, const AppTextStyle& style, const QColor& color, bool wrap = false);
// A small letter-spaced caption in white at 38 % ("VIEW").
QLabel* sectionCaption(const QString& caption);
// The app logo at 28 × 28; empty when the asset is missing.
QLabel* logo();
// An icon at 28 × 28.
QLabel* iconBadge(const QIcon& icon);
// The leading badge, the title and a close button (a cross) at the right that runs `onClose`.
QWidget* header(QLabel* badge, const QString& title, std::function<void()> onClose, QWidget* trailing = nullptr);
// A title over a subtitle at the left, `trailing` (a pill) at the right.
QWidget* toggleRow(const QString& title, const QString& subtitle, QWidget* trailing);
// A full-width outlined button in the accent, with an icon.
QPushButton* outlinedButton(const QIcon& icon, const QString& label, QRgb accent);
// A horizontal slider over the steps 0..divisions, its handle and filled track in cyan.
QSlider* slider(int divisions);
// A scroll area without a frame that scrolls `body` vertically; its size hint is the body's.
QScrollArea* scrollingColumn(QWidget* body);
// A rounded, faintly bordered card around a column of widgets.
QWidget* card(const std::function<void(QWidget* card)>& fill);

}  // namespace world_sheet_parts
