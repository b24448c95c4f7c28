/*
 * Loads a library's indexed rows on a pool thread and shows them, or the reason they could not be
 * loaded, in a bottom sheet. showLibraryChunksSheet() returns its future without waiting; two
 * promises lie behind it, one carrying the rows from the pool thread to the continuation, the
 * other, shared by the continuations, carrying the sheet's closing value to the caller. Storage
 * errors travel as data inside IndexedRows, so a single continuation chooses between a notice, the
 * failure sheet and the list.
 */
#include "chat/ui/library_chunks_sheet.h"

#include <memory>
#include <utility>

#include <QLabel>
#include <QPromise>
#include <QThreadPool>
#include <QVBoxLayout>

#include "app/storage_error.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "chat/ai_project_storage.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/library_chunks_model.h"
#include "chat/ui/rag_sheet_heading.h"
#include "chat/ui/rag_sheet_list.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"

namespace {

constexpr int kCardGap = 8;
constexpr int kSourceGap = 10;

QVBoxLayout* sheetColumn(QWidget* sheet) {
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(4);
    return column;
}

// The rows grouped by source, or why they could not be read.
struct IndexedRows {
    std::vector<retrieval_rules::LibraryChunkGroup> groups;
    int total = 0;
    // Tested before groups, since a failed read also leaves groups empty.
    std::optional<QString> failure;
};

IndexedRows readIndexedRows(const QString& projectId) {
    IndexedRows out;
    try {
        std::vector<KessalJson> rows = AIProjectStorage::loadIndexedRows(projectId);
        out.total = static_cast<int>(rows.size());
        out.groups = retrieval_rules::groupIndexedRows(std::move(rows));
    } catch (const StorageError& failure) {
        out.failure = failure.message();
    }
    return out;
}

// The caller's promise, finished without a value when the page goes before the sheet closes: Qt 6.4 runs the
// continuation of a promise destroyed unfinished a second time, after its state is gone.
struct ShownPromise {
    QPromise<QVariant> promise;

    ShownPromise() { promise.start(); }
    ShownPromise(const ShownPromise&) = delete;
    ShownPromise& operator=(const ShownPromise&) = delete;
    ~ShownPromise() {
        // True when the last continuation holding this is dropped without calling finish(); the
        // caller then gets an invalid QVariant, the same value as for a sheet that closed without
        // a result.
        if (!promise.future().isFinished()) {
            promise.addResult(QVariant());
            promise.finish();
        }
    }
    void finish(const QVariant& value) {
        promise.addResult(value);
        promise.finish();
    }
};

QFuture<QVariant> openSheet(QWidget* context, LibraryChunksSheet* sheet) {
    return showBottomSheet(context, sheet,
                           BottomSheetOptions{.background = QColor::fromRgb(AppColors::kChatSheet),
                                              .fullHeight = true,
                                              .draggableExtent = BottomSheetExtent{0.35, 0.7, 0.92}});
}

}  // namespace

LibraryChunksSheet::LibraryChunksSheet(const QString& libraryName,
                                       std::vector<retrieval_rules::LibraryChunkGroup> groups, int totalChunks,
                                       QWidget* parent)
    : QWidget(parent), m_list(new RagSheetList(kCardGap, kSourceGap)) {
    // Built first, because groups is moved into the model in the next step and its size would be
    // lost.
    const QString summary =
        retrieval_rules::librarySummaryLine(libraryName, totalChunks, static_cast<int>(groups.size()));
    // The list owns the model, so both go with the sheet once the layout has taken the list in.
    m_model = new LibraryChunksModel(std::move(groups), m_list);
    m_list->setModel(m_model);
    connect(m_list, &RagSheetList::clicked, m_model,
            [this](const QModelIndex& index) { m_model->toggle(index.row()); });
    QVBoxLayout* column = sheetColumn(this);
    addRagSheetHeading(*column, "Library chunks", summary);
    column->addWidget(m_list, 1);
}

LibraryChunksSheet::LibraryChunksSheet(const QString& libraryName, const QString& readFailure, QWidget* parent)
    : QWidget(parent) {
    auto* failure = new QLabel(retrieval_rules::indexReadFailure(readFailure));
    failure->setObjectName("ragReadFailure");
    failure->setTextFormat(Qt::PlainText);
    failure->setWordWrap(true);
    failure->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppTheme::scheme().error), AppFonts::kRegular13.css()));
    QVBoxLayout* column = sheetColumn(this);
    addRagSheetHeading(*column, "Library chunks", libraryName);
    column->addWidget(failure);
    column->addStretch(1);
}

QFuture<QVariant> showLibraryChunksSheet(QWidget* context, const std::optional<QString>& projectId,
                                         const QString& libraryName) {
    if (!projectId) {
        showAppNotice(context, {.text = retrieval_rules::noLibraryNotice(), .error = true});
        return QtFuture::makeReadyFuture(QVariant());
    }
    // A QPromise cannot be copied, yet both this function and the worker's task need it, so they
    // share one.
    auto read = std::make_shared<QPromise<IndexedRows>>();
    read->start();
    auto shown = std::make_shared<ShownPromise>();
    QFuture<QVariant> result = shown->promise.future();
    whenFinished(read->future(), context, [context, libraryName, shown](QFuture<IndexedRows> done) {
        IndexedRows rows = done.takeResult();
        // A failure is left to the sheet below; only a successful read with no groups ends here
        // with a notice.
        if (!rows.failure && rows.groups.empty()) {
            showAppNotice(context, {.text = retrieval_rules::noIndexedRowsNotice(), .error = true});
            shown->finish(QVariant());
            return;
        }
        auto* sheet = rows.failure ? new LibraryChunksSheet(libraryName, *rows.failure)
                                   : new LibraryChunksSheet(libraryName, std::move(rows.groups), rows.total);
        whenFinished(openSheet(context, sheet), context, [shown](QFuture<QVariant> closed) {
            // result() may not be called on a future that ended without a result, so the count is
            // checked first and an invalid QVariant stands in.
            shown->finish(closed.resultCount() > 0 ? closed.result() : QVariant());
        });
    });
    // The task has its own copy of the id and its share of the promise, so it touches neither the
    // page nor the caller's arguments, which may be gone before the read ends.
    QThreadPool::globalInstance()->start([read, projectId = *projectId] {
        read->addResult(readIndexedRows(projectId));
        read->finish();
    });
    return result;
}

#include "moc_library_chunks_sheet.cpp"
