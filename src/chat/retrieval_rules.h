#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"

// Which conversation a retrieval view belongs to: a library chat shows the document chunks its retrieval found, a
// thread the aurn rows its keyword memory recalled. The lane picks every text and colour.
enum class RetrievalLane { library, thread };

// What the retrieval views show, without widgets. Hits and rows are read leniently: a missing key or a value of
// another kind never throws.
namespace retrieval_rules {

// The panel under a reply cuts each body to this many UTF-16 code units; the sheets show it whole.
inline constexpr int kPanelBodyChars = 220;

struct RagCardText {
    QString header;
    QString body;
};

// One hit or row as a card numbered `index`. With `showScore` the header is "2. notes.md · score 0.734"; without
// it, "2. notes.md" and then " · part <source_row>" and " · <row_id>" for the keys present. The body is the
// trimmed "text", cut to `maxChars` with "…" appended when longer (0 keeps it whole).
RagCardText ragCardText(const KessalJson& hit, int index, int maxChars, bool showScore);

// A library's indexed rows of one source, in file order.
struct LibraryChunkGroup {
    QString source;
    std::vector<KessalJson> rows;
};

// The rows grouped by "source" ("unknown" when absent or null), the groups in the order their sources first appear.
// The rows move into their groups; none is copied.
std::vector<LibraryChunkGroup> groupIndexedRows(std::vector<KessalJson> rows);
// The groups as the library sheet lists them: ascending by source, code unit by code unit.
std::vector<LibraryChunkGroup> sortedBySource(std::vector<LibraryChunkGroup> groups);
// The hit a library row's card shows: the group's source with the row's "text", "row_id" and "source_row".
KessalJson libraryRowHit(const QString& source, const KessalJson& row);

// "<library> · 12 chunks across 3 document(s)".
QString librarySummaryLine(const QString& libraryName, int totalChunks, int sources);
// "4 chunk(s)".
QString sourceChunkCount(int rows);

// "Library RAG chunks (3)" or "Recalled aurn rows (3)".
QString panelTitle(RetrievalLane lane, int hits);
QString hitsSheetTitle(RetrievalLane lane);
// The retrieval sheet's subtitle: the given one, else "What the model saw for the last reply".
QString hitsSheetSubtitle(const std::optional<QString>& subtitle);
// The subtitle the chat chrome's hits chip passes: none in the library lane.
std::optional<QString> chromeHitsSubtitle(RetrievalLane lane);
// The subtitle the panel's full-view button passes.
QString replyHitsSubtitle();
// The refusal when there are no hits to show.
QString noHitsNotice(RetrievalLane lane);
QString noLibraryNotice();
QString noIndexedRowsNotice();
// The library sheet's line when its rows file cannot be read.
QString indexReadFailure(const QString& reason);

// The hits of the last reply: the page's `ragHits` when not empty, else the last turn's "rag_hits" when it is a
// list, else an empty list.
KessalJson activeRagHits(const KessalJson& ragHits, const KessalJson& turns);

}  // namespace retrieval_rules
