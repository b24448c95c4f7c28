#pragma once

#include <QDateTime>
#include <QString>

#include "base/kessal_json_fwd.h"

// One library as the engine lists it.
struct AIProjectSummary {
    QString id;
    QString name = QStringLiteral("Project");
    long long docCount = 0;
    long long chunkCount = 0;

    // "id", "name", "doc_count", "chunk_count" and "created_at" must be absent or of their kind (an integer count,
    // a string otherwise); throws std::runtime_error for another kind.
    static AIProjectSummary fromJson(const KessalJson& object);
};

// One row of a library's chat list.
struct AIProjectChatSummary {
    QString id;
    QString projectId;
    QString repoId;  // empty when the chat has none
    bool hasRepoId = false;
    int turnCount = 0;
    QString preview;
    QDateTime modified;
    // The file could not be read or decoded, or held values of the wrong kind: listed, but opens empty.
    bool unreadable = false;
};

// One row of the thread list.
struct AIZarnikThreadSummary {
    QString id;
    QString threadStyle = QStringLiteral("spark");
    QString repoId;
    bool hasRepoId = false;
    QString title;
    bool hasTitle = false;
    int turnCount = 0;
    QString preview;
    QDateTime modified;
    QString characterId;
    bool hasCharacterId = false;
    QString characterName;
    bool hasCharacterName = false;
};

namespace AIChatStorage {
// The last turn's "assistant" trimmed, else its "user" trimmed; "No messages yet" when empty or there are no
// turns; cut at 72 UTF-16 units (never inside a surrogate pair) with "…". A text that is not a string counts as
// empty; a last turn that is not an object throws std::runtime_error.
QString previewFromTurns(const KessalJson& turns);
}  // namespace AIChatStorage

// True when the id can be one folder or file name under its root (see isSafeFileName).
bool isSafeChatId(const QString& id);
