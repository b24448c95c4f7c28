#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "chat/retrieval_rules.h"

class LibraryChunksModel;
class RagSheetList;

// The library sheet: "Library chunks", the library's name with its counts, and one row per document that opens
// to the cards of its rows. Made with a read failure instead, it shows the failure under the title.
class LibraryChunksSheet : public QWidget {
    Q_OBJECT

public:
    LibraryChunksSheet(const QString& libraryName, std::vector<retrieval_rules::LibraryChunkGroup> groups,
                       int totalChunks, QWidget* parent = nullptr);
    LibraryChunksSheet(const QString& libraryName, const QString& readFailure, QWidget* parent = nullptr);

    // The list of documents and cards; none when the rows could not be read.
    RagSheetList* list() const { return m_list; }
    LibraryChunksModel* model() const { return m_model; }

private:
    RagSheetList* m_list = nullptr;
    LibraryChunksModel* m_model = nullptr;
};

// Reads and groups the library's indexed rows on a worker thread, then opens its sheet above the context. With no
// library or no rows it opens nothing and shows an error notice (without a library the future is then already
// finished); rows that cannot be read open the sheet with the failure. The future finishes when the sheet closes.
QFuture<QVariant> showLibraryChunksSheet(QWidget* context, const std::optional<QString>& projectId,
                                         const QString& libraryName);
