/*
 * Builds the texts and lists the retrieval views show from loosely shaped JSON. Card texts go
 * through a lookup that takes absent keys and non-objects alike, so a malformed hit still gives a
 * card. Indexed rows are first grouped by source, then sorted if wanted, and a row is turned into
 * a hit so that both kinds share one card format. The remaining functions choose wording, mostly
 * by lane, and pick which hits belong to the last reply.
 */
#include "chat/retrieval_rules.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/kessal_json.h"
#include "chat/chat_turn.h"

namespace retrieval_rules {

namespace {

// The pointer leads into `object` and holds only while that lives unchanged. A key whose value is
// null still gives a pointer; nullptr means the key is absent or the value is not an object.
const KessalJson* member(const KessalJson& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

// A value as the user reads it: a string as itself, anything else in its JSON form (null reads "null").
QString plainText(const KessalJson& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

// The member's plain text, or the fallback when it is absent or null.
QString textOr(const KessalJson& object, const char* key, const QString& fallback) {
    const KessalJson* value = member(object, key);
    return value != nullptr && !value->is_null() ? plainText(*value) : fallback;
}

QString scoreText(const KessalJson& hit) {
    const KessalJson* score = member(hit, "score");
    // An absent score reads the same as a null one, which plainText below also gives as "null".
    if (score == nullptr) {
        return "null";
    }
    if (score->is_number()) {
        // Three fixed decimals: 0.7342 reads "0.734" and 1 reads "1.000".
        return QString::number(score->get<double>(), 'f', 3);
    }
    return plainText(*score);
}

}  // namespace

RagCardText ragCardText(const KessalJson& hit, int index, int maxChars, bool showScore) {
    QString header = QString::number(index) + ". " + textOr(hit, "source", "source");
    if (showScore) {
        header += " · score " + scoreText(hit);
    } else {
        // Tests presence only, unlike textOr: a null "source_row" is still written, as "part
        // null".
        if (const KessalJson* part = member(hit, "source_row")) {
            header += " · part " + plainText(*part);
        }
        if (const KessalJson* rowId = member(hit, "row_id")) {
            header += " · " + plainText(*rowId);
        }
    }
    QString body = textOr(hit, "text", QString()).trimmed();
    // The mark comes on top of the limit: with a limit of 220, a body of 221 units becomes 220 and
    // "…", while one of exactly 220 stays whole.
    if (maxChars > 0 && body.size() > maxChars) {
        body = body.left(maxChars) + "…";
    }
    return {header, body};
}

std::vector<LibraryChunkGroup> groupIndexedRows(std::vector<KessalJson> rows) {
    std::vector<LibraryChunkGroup> groups;
    // Holds indexes rather than pointers, since `groups` may move its elements as it grows.
    std::map<QString, std::size_t> groupOf;
    for (KessalJson& row : rows) {
        const QString source = textOr(row, "source", "unknown");
        // groups.size() is the index a new group is about to take. Sources a, b, a give a index 0
        // and b index 1; the third row finds 0 and joins the first group.
        const auto [at, added] = groupOf.try_emplace(source, groups.size());
        if (added) {
            groups.push_back(LibraryChunkGroup{source, {}});
        }
        groups[at->second].rows.push_back(std::move(row));
    }
    return groups;
}

std::vector<LibraryChunkGroup> sortedBySource(std::vector<LibraryChunkGroup> groups) {
    // Comparing sources alone leaves each group's rows in the order they came.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const LibraryChunkGroup& a, const LibraryChunkGroup& b) { return a.source < b.source; });
    return groups;
}

KessalJson libraryRowHit(const QString& source, const KessalJson& row) {
    KessalJson hit = KessalJson::object();
    hit["source"] = source.toStdString();
    for (const char* key : {"text", "row_id", "source_row"}) {
        // An absent key is left out rather than set to null, so that ragCardText drops its part of
        // the header.
        if (const KessalJson* value = member(row, key)) {
            hit[key] = *value;
        }
    }
    return hit;
}

QString librarySummaryLine(const QString& libraryName, int totalChunks, int sources) {
    return QString("%1 · %2 chunks across %3 document(s)").arg(libraryName).arg(totalChunks).arg(sources);
}

QString sourceChunkCount(int rows) {
    return QString("%1 chunk(s)").arg(rows);
}

QString panelTitle(RetrievalLane lane, int hits) {
    return QString(lane == RetrievalLane::thread ? "Recalled aurn rows (%1)" : "Library RAG chunks (%1)").arg(hits);
}

QString hitsSheetTitle(RetrievalLane lane) {
    return lane == RetrievalLane::thread ? "Recalled aurn rows" : "Retrieved chunks";
}

QString hitsSheetSubtitle(const std::optional<QString>& subtitle) {
    // Only a missing subtitle gets the default; an empty one that was given is kept.
    return subtitle.value_or("What the model saw for the last reply");
}

std::optional<QString> chromeHitsSubtitle(RetrievalLane lane) {
    if (lane == RetrievalLane::thread) {
        return QString("Keyword aurn rows used for the last reply");
    }
    // No value here makes hitsSheetSubtitle use its default line.
    return std::nullopt;
}

QString replyHitsSubtitle() {
    return "Chunks used for this reply";
}

QString noHitsNotice(RetrievalLane lane) {
    return lane == RetrievalLane::thread ? "No aurn rows recalled yet — keep chatting"
                                         : "No chunks retrieved yet — send a message first";
}

QString noLibraryNotice() {
    return "Pick a library first";
}

QString noIndexedRowsNotice() {
    return "No chunks indexed yet — add documents first";
}

QString indexReadFailure(const QString& reason) {
    return "The library's chunks cannot be read: " + reason;
}

KessalJson activeRagHits(const KessalJson& ragHits, const KessalJson& turns) {
    // An empty list does not count as an answer, so the last turn is asked next.
    if (ragHits.is_array() && !ragHits.empty()) {
        return ragHits;
    }
    if (turns.is_array() && !turns.empty()) {
        // Read in place: the last turn may hold a reply of megabytes.
        if (const KessalJson* hits = ChatTurnRead(turns.back()).ragHits()) {
            return *hits;
        }
    }
    return KessalJson::array();
}

}  // namespace retrieval_rules
