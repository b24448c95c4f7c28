/*
 * Builds a row of a small mark and a label in one shared ink; the state is fixed at construction,
 * so showing another state takes a new widget.
 */
#include "models/ui/pipeline_status_dot.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/app_palette.h"
#include "models/ui/models_theme.h"
#include "models/ui/pipeline_look.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kMarkSide = 14;

}  // namespace

PipelineStatusDot::PipelineStatusDot(const QString& label, QColor color, bool on, QWidget* parent) : QWidget(parent) {
    const QColor ink = on ? color : QColor::fromRgba(AppColors::kChatMuted);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* mark = new QLabel;
    mark->setPixmap(glyphIcon(on ? app_glyphs::checkCircle() : app_glyphs::circle(), ink).pixmap(kMarkSide, kMarkSide));
    row->addWidget(mark);
    row->addWidget(pipeline_look::label(label, AppFonts::kDemiBold12, ink));
    // The mark is only a picture, so the accessible name puts the state in words, for example "HF:
    // on".
    setAccessibleName(label + (on ? QStringLiteral(": on") : QStringLiteral(": off")));
}

#include "moc_pipeline_status_dot.cpp"
