#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"
#include "chat/ai_chat_records.h"

// What a library's folder view shows and which of its controls react, decided from the chat state.
namespace chat_folder {

// The task's phase is "rag_ingest".
bool ingesting(const KessalJson& task);

struct Controls {
    bool banner = false;  // the embedder banner, asking for the download
    bool addDocuments = false;
    bool viewChunks = false;
    bool dropZone = false;  // full form only
    bool dropZoneEnabled = false;
};
Controls controls(const AIProjectSummary& library, bool embedderReady, bool ingesting, bool sideForm);

// "<docs> docs · <chunks> chunks indexed".
QString countsLine(const AIProjectSummary& library);
// "CHATS (<n>)".
QString chatsCaption(int chatCount);
// The drop zone's one line: the accepted kinds while enabled, the running ingest otherwise.
QString dropZoneText(bool enabled);

struct ChatTile {
    QString id;  // the chat's
    QString title;
    QString preview;
    int turnCount = 0;
    bool selected = false;
    bool busy = false;  // the selected chat's model loads or its reply is generated

    bool operator==(const ChatTile&) const = default;
};
// One tile per chat in the given order. The title is the catalog's title of the chat's model (the repo id when
// the catalog lacks it), "Chat" without a repo id.
std::vector<ChatTile> chatTiles(const std::vector<AIProjectChatSummary>& chats, const KessalJson& catalog,
                                const std::optional<QString>& selectedChatId, const KessalJson& task);
// The tile's right-hand text: the turn count when above 0 and the tile is not busy, else empty.
QString tileTrailing(const ChatTile& tile);

}  // namespace chat_folder
