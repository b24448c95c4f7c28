/*
 * Builds a fixed column of a sparkle and three lines of text, held in the vertical middle by equal
 * stretches above and below; nothing in it changes after construction.
 */
#include "echo/ui/echo_empty_dex.h"

#include <QLabel>
#include <QVBoxLayout>

#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kEchoEmptySparkle = 64;

// Returns a label without a parent; adding it to the layout hands it to the view. The opacity
// ranks the lines: 1.0 for the heading, 0.6 for the hints.
QLabel* echoEmptyLine(const QString& text, const AppTextStyle& style, double opacity) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

}  // namespace

EchoEmptyDex::EchoEmptyDex(QWidget* parent) : QWidget(parent) {
    auto* sparkle = new QLabel;
    sparkle->setObjectName("emptyDexSparkle");
    sparkle->setPixmap(glyphIcon(echo_icons::sparkle()).pixmap(kEchoEmptySparkle, kEchoEmptySparkle));
    sparkle->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(sparkle);
    // Widens the gap under the sparkle beyond the spacing between the text lines.
    layout->addSpacing(4);
    layout->addWidget(echoEmptyLine("No Echoes registered", AppFonts::kBold20, 1.0));
    layout->addWidget(echoEmptyLine("Explore planets and use Magnet on loose capsules.", AppFonts::kRegular13, 0.6));
    layout->addWidget(echoEmptyLine("Each unique trait appears here with capture counts.", AppFonts::kRegular13, 0.6));
    layout->addStretch();
}

#include "moc_echo_empty_dex.cpp"
