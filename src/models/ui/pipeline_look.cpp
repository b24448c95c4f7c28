#include "models/ui/pipeline_look.h"

#include <QLabel>
#include <QPushButton>

#include "base/app_palette.h"
#include "widgets/wrap_anywhere_label.h"

namespace pipeline_look {

QColor toneColor(model_pipeline::Tone tone) {
    switch (tone) {
        case model_pipeline::Tone::green:
            return QColor::fromRgba(AppColors::kChatGreen);
        case model_pipeline::Tone::amber:
            return QColor::fromRgba(AppColors::kChatAmber);
        case model_pipeline::Tone::cyan:
            return QColor::fromRgba(AppColors::kChatCyan);
        case model_pipeline::Tone::orange:
            return QColor::fromRgba(AppColors::kOrangeAccent);
        case model_pipeline::Tone::dim:
            break;
    }
    return QColor::fromRgba(AppColors::kChatMuted);
}

QLabel* label(const QString& text, const AppTextStyle& style, const QColor& color, bool wrap) {
    // Wrapped text also breaks inside a word wider than the sheet (a repo id, a path, a reply).
    QLabel* shown = wrap ? new WrapAnywhereLabel(text) : new QLabel(text);
    shown->setTextFormat(Qt::PlainText);
    recolor(shown, style, color);
    return shown;
}

void recolor(QLabel* label, const AppTextStyle& style, const QColor& color) {
    const QString css = QString("color: %1; background: transparent; %2").arg(AppColors::css(color), style.css());
    // A poll redraws the sheet four times a second; an unchanged style is not applied again.
    if (label->styleSheet() != css) {
        label->setStyleSheet(css);
    }
}

QPushButton* stepButton(const QString& text, bool destructive) {
    auto* button = new QPushButton(text);
    // Outlined: the theme's tonal buttons look the same when disabled.
    button->setProperty("buttonRole", "outlined");
    if (destructive) {
        button->setProperty("destructive", true);
    }
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it was: a button that turns disabled would hand it on and scroll the list.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace pipeline_look
