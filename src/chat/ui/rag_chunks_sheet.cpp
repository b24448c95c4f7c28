/*
 * Shows retrieval hits in a bottom sheet: a heading above a scrolling list. showRagHitsSheet
 * checks the hits first, and only a non-empty array gets as far as a RagChunksSheet, which wraps
 * the hits in a model for its list.
 */
#include "chat/ui/rag_chunks_sheet.h"

#include <QVBoxLayout>

#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "chat/ui/rag_hits_model.h"
#include "chat/ui/rag_sheet_heading.h"
#include "chat/ui/rag_sheet_list.h"
#include "widgets/app_notice_host.h"
#include "widgets/bottom_sheet.h"

namespace {

constexpr int kSheetCardGap = 12;

}  // namespace

RagChunksSheet::RagChunksSheet(const QString& title, const QString& subtitle, const KessalJson& hits, QWidget* parent)
    : QWidget(parent), m_list(new RagSheetList(kSheetCardGap, kSheetCardGap)) {
    // The model is a child of the list, so it lives exactly as long as the view that reads it.
    m_list->setModel(new RagHitsModel(hits, m_list));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(4);
    addRagSheetHeading(*column, title, subtitle);
    // The stretch hands the list the height left over by the heading.
    column->addWidget(m_list, 1);
}

QFuture<QVariant> showRagHitsSheet(QWidget* context, const KessalJson& hits, RetrievalLane lane,
                                   const std::optional<QString>& subtitle) {
    if (!hits.is_array() || hits.empty()) {
        showAppNotice(context, {.text = retrieval_rules::noHitsNotice(lane), .error = true});
        // An already finished future with an empty QVariant lets a caller wait on the result the
        // same way whether or not a sheet opened.
        return QtFuture::makeReadyFuture(QVariant());
    }
    auto* sheet =
        new RagChunksSheet(retrieval_rules::hitsSheetTitle(lane), retrieval_rules::hitsSheetSubtitle(subtitle), hits);
    return showBottomSheet(context, sheet,
                           BottomSheetOptions{.background = QColor::fromRgb(AppColors::kChatSheet),
                                              .fullHeight = true,
                                              .draggableExtent = BottomSheetExtent{0.35, 0.65, 0.92}});
}

#include "moc_rag_chunks_sheet.cpp"
