/*
 * Builds a framed column under a reply: a header row and, when expanded, numbered cards below it.
 * The constructor lays out everything once from the hits, the lane and the expanded flag; nothing
 * here changes the panel afterwards. A click on the header or on the button only emits a signal,
 * so opening or closing takes a panel built anew with the other flag.
 */
#include "chat/ui/rag_chunks_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/kessal_json.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/rag_chunk_card.h"
#include "chat/ui/retrieval_icons.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kPanelCardGap = 10;
constexpr double kBorderOpacity = 0.22;

QColor laneAccent(RetrievalLane lane) {
    // The lane's colour tints the title and lane icon at full strength, and the panel's fill and
    // border through the alphas below.
    return QColor::fromRgb(lane == RetrievalLane::thread ? AppColors::kChatPurple : AppColors::kChatCyan);
}

QLabel* iconLabel(const QPainterPath& glyph, const QColor& ink, const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(glyphIcon(glyph, ink).pixmap(kIconSize, kIconSize));
    label->setFixedSize(kIconSize, kIconSize);
    return label;
}

}  // namespace

RagChunksPanel::RagChunksPanel(const KessalJson& hits, RetrievalLane lane, bool expanded, QWidget* parent)
    : QFrame(parent), m_header(new QWidget) {
    // With the empty array as fallback, the title counts 0 hits and the card loop runs zero times,
    // so the code below needs no further type check.
    const KessalJson list = hits.is_array() ? hits : KessalJson::array();
    const QColor accent = laneAccent(lane);
    setObjectName("ragChunksPanel");
    setStyleSheet(QString("#ragChunksPanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppColors::css(AppColors::withAlpha(accent.rgb(), 0.06)),
                           AppColors::css(AppColors::withAlpha(accent.rgb(), kBorderOpacity)))
                      .arg(AppRadii::kCorner12));

    auto* title = new QLabel(retrieval_rules::panelTitle(lane, static_cast<int>(list.size())));
    title->setObjectName("ragPanelTitle");
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(accent), AppFonts::kDemiBold13.css()));

    auto* openFull = new QToolButton;
    openFull->setObjectName("ragOpenFull");
    openFull->setToolTip("Open full view");
    openFull->setAutoRaise(true);
    openFull->setIcon(glyphIcon(retrieval_icons::openInFull(), AppColors::withAlpha(AppColors::kWhite, 0.7)));
    openFull->setIconSize(QSize(kIconSize, kIconSize));
    connect(openFull, &QToolButton::clicked, this, &RagChunksPanel::openFullRequested);

    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(iconLabel(lane == RetrievalLane::thread ? app_glyphs::bolt() : retrieval_icons::books(),
                                   accent, "ragPanelIcon"));
    // The stretch of 1 gives the title the spare width and pushes the button and the indicator to
    // the right edge.
    headerRow->addWidget(title, 1);
    headerRow->addWidget(openFull);
    headerRow->addWidget(iconLabel(expanded ? retrieval_icons::expandLess() : retrieval_icons::expandMore(),
                                   AppColors::withAlpha(AppColors::kWhite, 0.7), "ragPanelIndicator"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, expanded ? 12 : 8);
    column->setSpacing(kPanelCardGap);
    // The header was created without a parent; adding it to this layout makes the panel its owner.
    column->addWidget(m_header);
    if (expanded) {
        int index = 1;
        for (const KessalJson& hit : list) {
            // Cards are numbered from 1 in the order of the list. The limit passed here shortens
            // the body, while the sheet's model passes 0 for the same argument to keep it whole.
            column->addWidget(
                new RagChunkCard(retrieval_rules::ragCardText(hit, index++, retrieval_rules::kPanelBodyChars, true)));
        }
    }
}

void RagChunksPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Both the event position and the header's geometry are in panel coordinates, so they compare
    // directly. A left click on the button is consumed by the button and does not also toggle;
    // releases outside the header go on to the base class.
    if (event->button() == Qt::LeftButton && m_header->geometry().contains(event->position().toPoint())) {
        emit toggleRequested();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

#include "moc_rag_chunks_panel.cpp"
