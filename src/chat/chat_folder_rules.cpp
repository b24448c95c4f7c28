/*
 * Pure functions turn a library summary, the engine's task and the embedder's readiness into the
 * flags, captions and tiles of a folder view. They keep nothing between calls, so the same input
 * gives the same answer. The control rules take the ingest answer as a plain flag, while the tiles
 * work out the task's phase themselves.
 */
#include "chat/chat_folder_rules.h"

#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "models/ai_task_record.h"

namespace chat_folder {

bool ingesting(const KessalJson& task) {
    return aiTaskPhase(task) == "rag_ingest";
}

Controls controls(const AIProjectSummary& library, bool embedderReady, bool ingesting, bool sideForm) {
    Controls shown;
    shown.banner = !embedderReady;
    // Adding needs a ready embedder and no running ingest. During an ingest the full form keeps
    // its drop zone visible but disabled; the side form has none in either case.
    shown.addDocuments = embedderReady && !ingesting;
    shown.viewChunks = library.chunkCount >= 1;
    shown.dropZone = !sideForm && embedderReady;
    shown.dropZoneEnabled = shown.dropZone && !ingesting;
    return shown;
}

QString countsLine(const AIProjectSummary& library) {
    return QStringLiteral("%1 docs · %2 chunks indexed").arg(library.docCount).arg(library.chunkCount);
}

QString chatsCaption(int chatCount) {
    return QStringLiteral("CHATS (%1)").arg(chatCount);
}

QString dropZoneText(bool enabled) {
    return enabled ? QStringLiteral("Add .txt · .md · .docx · .pdf (tap or drop)")
                   : QStringLiteral("Indexing documents…");
}

std::vector<ChatTile> chatTiles(const std::vector<AIProjectChatSummary>& chats, const KessalJson& catalog,
                                const std::optional<QString>& selectedChatId, const KessalJson& task) {
    const std::string phase = aiTaskPhase(task);
    // Only these two phases make a tile busy; an ingest leaves the turn counts showing.
    const bool modelBusy = phase == "chat_load" || phase == "chat_generate";
    std::vector<ChatTile> tiles;
    tiles.reserve(chats.size());
    for (const AIProjectChatSummary& chat : chats) {
        ChatTile tile;
        tile.id = chat.id;
        tile.title = chat.hasRepoId ? chat_lookups::titleForRepo(catalog, chat.repoId).value_or(chat.repoId)
                                    : QStringLiteral("Chat");
        tile.preview = chat.preview;
        tile.turnCount = chat.turnCount;
        // Without a selected id no tile is selected, and so none is busy, whatever the phase.
        tile.selected = selectedChatId && *selectedChatId == chat.id;
        tile.busy = tile.selected && modelBusy;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

QString tileTrailing(const ChatTile& tile) {
    return !tile.busy && tile.turnCount > 0 ? QString::number(tile.turnCount) : QString();
}

}  // namespace chat_folder
