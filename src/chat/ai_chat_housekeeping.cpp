/*
 * Carries out the chat hub's secondary actions by queueing a lambda on the controller for each
 * one. A typical action checks the state, shows a dialog or sheet, and continues when the answer
 * arrives. By then the state may have changed, so continuations look up the open session again
 * instead of trusting what was read before. Engine, storage and controller are then updated in an
 * order that matters, and the user gets a notice or the engine's error. The helpers ending in
 * "Now" do the work inside an action that is already queued, which lets the trash action chain
 * into them.
 */
#include "chat/ai_chat_housekeeping.h"

#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_action_steps.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_export.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/chat_session.h"
#include "engine/kessal_engine.h"
#include "scenes/character_storage.h"

namespace {

using namespace chat_action;

// What follows the prefix is the character's id: thread "buddy_42" belongs to character "42".
const QString kBuddyThreadPrefix = QStringLiteral("buddy_");

// The default value false fits yes/no dialogs. A dialog whose other buttons carry strings passes
// an empty QVariant instead, so that cancelling matches none of its choices.
AppDialogAction cancelButton(QVariant value = false) {
    return {.label = QStringLiteral("Cancel"), .value = std::move(value), .destructive = false};
}

QString libraryDeleteMessage(const QString& name, long long documents, long long chunks, std::size_t chats) {
    // One pass, so that a name holding "%2" stays as it is.
    return QStringLiteral(
               "Delete \"%1\" and everything inside it?\n\n• %2 document(s)\n• %3 chunk(s)\n• %4 chat(s)\n\n"
               "This cannot be undone.")
        .arg(name, QString::number(documents), QString::number(chunks), QString::number(chats));
}

// What the thread delete dialog says and the notice after it.
struct ThreadDeletion {
    // Set when the thread belongs to a character; the delete then also clears the thread id kept
    // with that character.
    std::optional<QString> characterId;
    // Set just for a name that is not empty; it selects the character wording in both the dialog
    // and the final notice.
    std::optional<QString> characterName;
    QString phrase;
};

// Gathers the wording and the character link from the thread list before the dialog opens. The
// result is copied into the continuation, so the final notice does not depend on the thread still
// being listed.
ThreadDeletion describeThread(const std::vector<AIZarnikThreadSummary>& threads, const QString& threadId) {
    const AIZarnikThreadSummary* summary = nullptr;
    for (const AIZarnikThreadSummary& thread : threads) {
        if (thread.id == threadId) {
            summary = &thread;
            break;
        }
    }
    ThreadDeletion deletion;
    // The listed summary decides first. The id's prefix is the fallback, so a buddy thread that is
    // not listed still leads to its character.
    if (summary && summary->hasCharacterId) {
        deletion.characterId = summary->characterId;
    } else if (threadId.startsWith(kBuddyThreadPrefix)) {
        deletion.characterId = threadId.mid(kBuddyThreadPrefix.size());
    }
    if (summary && summary->hasCharacterName && !summary->characterName.isEmpty()) {
        deletion.characterName = summary->characterName;
    }
    const QString style = styleWord(summary ? std::optional<QString>(summary->threadStyle) : std::nullopt);
    // With the style word "Echo", a character named Mia gives "Mia's Echo chat" and a listed
    // thread without a name gives "Echo thread". A thread that is not listed becomes "this
    // thread".
    if (deletion.characterName) {
        deletion.phrase = *deletion.characterName + "'s " + style + " chat";
    } else if (!summary) {
        deletion.phrase = QStringLiteral("this thread");
    } else {
        deletion.phrase = style + " thread";
    }
    return deletion;
}

AppDialogRequest threadDeleteDialog(const ThreadDeletion& deletion) {
    AppDialogRequest request;
    if (deletion.characterName) {
        request.title = QStringLiteral("Delete character chat?");
        request.message =
            "Wipe " + deletion.phrase +
            " and its aurn-RAG memory?\n\nYou can start a new zarnik thread with an emoji persona anytime.";
    } else {
        request.title = QStringLiteral("Delete zarnik thread?");
        request.message = "Delete " + deletion.phrase + " and its dero2 aurn-RAG store?\n\nThis cannot be undone.";
    }
    // The fixed wording holds no "**", so this affects the inserted phrase: a character named
    // "**Mia**" is shown as "Mia".
    request.message.remove(QStringLiteral("**"));
    request.actions = {cancelButton(),
                       {.label = QStringLiteral("Delete"), .value = true, .primary = true, .destructive = true}};
    return request;
}

// Asks first, then deletes in the engine, and moves the session away last. The id is checked
// before it is used with storage or the engine. A library missing from the list can still be
// deleted; the dialog then shows its id as the name, with zero documents and chunks.
QFuture<void> deleteProjectNow(AIChatController& chat, const QString& projectId) {
    requireSafeId(projectId, "library");
    QString name = projectId;
    long long documents = 0;
    long long chunks = 0;
    for (const AIProjectSummary& project : chat.state().projects) {
        if (project.id == projectId) {
            name = project.name;
            documents = project.docCount;
            chunks = project.chunkCount;
            break;
        }
    }
    // Chats are counted from storage, unlike the document and chunk counts, which come from the
    // listed summary.
    const std::size_t chats = AIProjectStorage::listChats(projectId).size();
    AppDialogRequest request{
        .title = QStringLiteral("Delete library?"),
        .message = libraryDeleteMessage(name, documents, chunks, chats),
        .actions = {cancelButton(),
                    {.label = QStringLiteral("Delete"), .value = true, .primary = true, .destructive = true}}};
    // The id and name are captured by value because this runs after the function has returned,
    // when its arguments may be gone.
    return after<QVariant>(chat, chat.services().dialog(request), [&chat, projectId, name](QVariant answer) {
        if (!confirmed(answer)) {
            return done();
        }
        // Evaluated after the answer, so it describes the library open now and not the one open
        // when the dialog appeared.
        const bool open = chat.state().projectId() == projectId;
        if (open) {
            if (refusedWhileReplying(chat)) {
                return done();
            }
            // Saving before the engine call means that a refused delete leaves the open chat
            // stored with its latest turns.
            chat.saveCurrentChat();
        }
        KessalEngine& engine = chat.engine();
        // A negative result is a refusal. Returning here leaves the session untouched, so the
        // library stays open and its chat stays on screen.
        if (engine.ragDeleteProject(projectId.toStdString()) < 0) {
            showEngineError(chat);
            return done();
        }
        // Just the open library needs this. The engine leaves it and drops its history before the
        // next session, worked out from the open one, takes its place. Deleting another library
        // leaves the current conversation alone.
        if (open) {
            leaveLibrary(engine);
            clearEngineHistory(engine);
            engine.aiChatClearHistory();
            chat.openSession(chat_session::deleteLibrary(chat.state().open, projectId), {.collapseRagPanels = true});
        }
        chat.refreshAll();
        chat.snack("Deleted library \"" + name + "\"");
        return done();
    });
}

// Differs from the library delete in its order: an open thread is left first and its storage is
// deleted afterwards, so the session has already moved on when the thread goes.
QFuture<void> deleteZarnikThreadNow(AIChatController& chat, const QString& threadId) {
    requireSafeId(threadId, "thread");
    const ThreadDeletion deletion = describeThread(chat.state().threads, threadId);
    return after<QVariant>(chat, chat.services().dialog(threadDeleteDialog(deletion)),
                           [&chat, threadId, deletion](QVariant answer) {
                               if (!confirmed(answer)) {
                                   return done();
                               }
                               // Tested after the answer. A running reply blocks the delete just
                               // for the open thread; another thread can be deleted while a reply
                               // runs.
                               if (chat.state().threadId() == threadId) {
                                   if (refusedWhileReplying(chat)) {
                                       return done();
                                   }
                                   KessalEngine& engine = chat.engine();
                                   leaveThread(engine);
                                   clearEngineHistory(engine);
                                   engine.aiChatClearHistory();
                                   chat.openSession(chat_session::deleteThread(chat.state().open, threadId));
                                   clearSystemPrompt(engine);
                               }
                               AIZarnikThreadStorage::deleteThread(threadId);
                               // Without this the character would keep the id of a thread that has
                               // just been deleted.
                               if (deletion.characterId) {
                                   CharacterStorage::clearZarnikThreadId(*deletion.characterId);
                               }
                               chat.refreshAll();
                               chat.snack(deletion.characterName ? "Deleted " + *deletion.characterName + "'s chat"
                                                                 : QStringLiteral("Deleted zarnik thread"));
                               return done();
                           });
}

// Empties the open conversation but keeps its session open. Both the clear action and the trash
// action call it directly, from inside an action of their own. With neither a library chat nor a
// thread open it finishes silently.
QFuture<void> clearHistoryNow(AIChatController& chat) {
    const AIChatState& state = chat.state();
    if (!state.libraryChatOpen() && !state.threadId()) {
        return done();
    }
    // A read-only chat is refused before the dialog, so the user is not asked to confirm something
    // that cannot happen.
    if (state.readOnlyReason()) {
        showError(chat, *state.readOnlyReason());
        return done();
    }
    const QString message =
        state.libraryChatOpen()
            ? "Delete all messages with " + chat.titleForRepo(state.repoId()).value_or(QString()) + "."
            : "Delete all messages and reset aurn-RAG memory for " + chat.zarnikThreadTitle() + ".";
    AppDialogRequest request{
        .title = QStringLiteral("Clear this chat?"),
        .message = message,
        .actions = {cancelButton(),
                    {.label = QStringLiteral("Clear"), .value = true, .primary = true, .destructive = false}}};
    return after<QVariant>(chat, chat.services().dialog(request), [&chat](QVariant answer) {
        const AIChatState& state = chat.state();
        // The conditions are tested again because the chat may have been closed, or a reply
        // started, while the dialog was open.
        if (!confirmed(answer) || (!state.libraryChatOpen() && !state.threadId()) || refusedWhileReplying(chat)) {
            return done();
        }
        // The engine forgets the messages first, then an empty turn list is saved over the stored
        // one, and the view is cleared last. The chat or thread itself remains, ready for new
        // messages.
        chat.engine().aiChatClearHistory();
        if (state.libraryChatOpen()) {
            // The persona data is saved along with the empty list, so clearing the messages does
            // not drop it. Empty data is passed as null.
            const KessalJson meta = chat.emojiMeta();
            AIProjectStorage::saveChat(*state.chatId(), *state.projectId(), state.repoId(),
                                       chat.titleForRepo(state.repoId()), KessalJson::array(),
                                       meta.empty() ? nullptr : &meta);
        } else {
            chat.persistZarnikThread(KessalJson::array());
        }
        chat.clearConversation();
        chat.refreshAll();
        return done();
    });
}

// Sends the files to the open library in order; the first refusal shows the engine's error and stops.
void ingestFiles(AIChatController& chat, const QStringList& paths) {
    const std::optional<QString> projectId = chat.state().projectId();
    if (!projectId) {
        return;
    }
    // Files accepted before a refusal stay accepted: if the second of three is refused, the first
    // has been sent and the third is never tried.
    for (const QString& path : paths) {
        if (chat.engine().ragIngestFile(projectId->toStdString(), path.toStdString()) < 0) {
            showEngineError(chat);
            return;
        }
        // Reported once for each accepted file, right after the engine takes it.
        chat.libraryTaskStarted();
    }
}

}  // namespace

QFuture<void> AIChatHousekeeping::deleteProject(const QString& projectId) {
    // The lambda holds the controller by reference and the id by value. It does not capture this
    // object, so a queued action does not need it to stay alive. The other actions follow the same
    // pattern.
    return queued(m_chat, [&chat = m_chat, projectId] { return deleteProjectNow(chat, projectId); });
}

QFuture<void> AIChatHousekeeping::deleteZarnikThread(const QString& threadId) {
    return queued(m_chat, [&chat = m_chat, threadId] { return deleteZarnikThreadNow(chat, threadId); });
}

QFuture<void> AIChatHousekeeping::clearHistory() {
    return queued(m_chat, [&chat = m_chat] { return clearHistoryNow(chat); });
}

// Offers a choice between clearing and deleting when a thread is open, and goes straight to
// clearing otherwise. Either choice leads to a second dialog that asks for confirmation, so
// nothing is lost on the first click.
QFuture<void> AIChatHousekeeping::zarnikChatTrashAction() {
    return queued(m_chat, [&chat = m_chat] {
        if (!chat.state().threadId()) {
            return clearHistoryNow(chat);
        }
        AppDialogRequest request{
            .title = QStringLiteral("Reset zarnik thread?"),
            .message = "Clear messages keeps the current " + styleWord(chat.state().threadStyle()) +
                       " vibe.\n\nDelete thread wipes everything permanently.",
            .actions = {
                cancelButton(QVariant()),
                {.label = QStringLiteral("Clear messages"), .value = QStringLiteral("clear"), .destructive = false},
                {.label = QStringLiteral("Delete thread"),
                 .value = QStringLiteral("delete"),
                 .primary = true,
                 .destructive = true}}};
        return after<QVariant>(chat, chat.services().dialog(request), [&chat](QVariant answer) {
            // Cancel carries an empty QVariant. Any answer that is not a string becomes an empty
            // choice, which matches neither branch and ends the action.
            const QString choice = answer.typeId() == QMetaType::QString ? answer.toString() : QString();
            if (choice == QStringLiteral("clear")) {
                return clearHistoryNow(chat);
            }
            // The thread id is read again here, since the optional must hold a value before it is
            // dereferenced.
            if (choice == QStringLiteral("delete") && chat.state().threadId()) {
                return deleteZarnikThreadNow(chat, *chat.state().threadId());
            }
            return done();
        });
    });
}

QFuture<void> AIChatHousekeeping::pickDocuments() {
    return queued(m_chat, [&chat = m_chat] {
        if (!chat.state().projectId()) {
            showError(chat, QStringLiteral("Pick a library first"));
            return done();
        }
        // A status without "embedder_ready" counts as not ready, so the picker stays closed until
        // the engine reports the embedder.
        if (!json_member::boolAt(chat.state().ragStatus, "embedder_ready").value_or(false)) {
            showError(chat, QStringLiteral("Download the RAG embedder first"));
            return done();
        }
        // An empty selection sends nothing and shows nothing, because the loop in ingestFiles has
        // no paths to visit.
        return after<QStringList>(chat, chat.services().pickDocuments(), [&chat](QStringList paths) {
            ingestFiles(chat, paths);
            return done();
        });
    });
}

// Goes straight to ingestFiles without the messages pickDocuments gives. With no library open the
// drop is ignored silently, and a refusal by the engine is shown as its error.
void AIChatHousekeeping::ingestDroppedFiles(const QStringList& paths) {
    queued(m_chat, [&chat = m_chat, paths] {
        ingestFiles(chat, paths);
        return done();
    });
}

void AIChatHousekeeping::downloadEmbedder() {
    queued(m_chat, [&chat = m_chat] {
        // The library task is reported as started just when the engine accepts the download; a
        // negative result shows its error instead.
        if (chat.engine().ragDownloadEmbedder() < 0) {
            showEngineError(chat);
        } else {
            chat.libraryTaskStarted();
        }
        return done();
    });
}

QFuture<void> AIChatHousekeeping::exportCurrentChat() {
    return queued(m_chat, [&chat = m_chat] {
        const AIChatState& state = chat.state();
        if (!state.libraryChatOpen()) {
            showError(chat, QStringLiteral("Open a chat to export"));
            return done();
        }
        if (state.turns.empty()) {
            showError(chat, QStringLiteral("Nothing to export yet"));
            return done();
        }
        // The open chat is saved before the export, so storage and the exported log are both taken
        // from the current conversation.
        chat.saveCurrentChat();
        // Points into the controller's state without copying. That is enough because exportChat is
        // synchronous and finishes before the state can change.
        const KessalJson* metrics = state.metrics ? &*state.metrics : nullptr;
        const AIChatExportResult exported =
            AIChatExport::exportChat(*state.chatId(), chat.titleForRepo(state.repoId()), *state.projectId(),
                                     chat.projectNameFor(state.projectId()).value_or(*state.projectId()),
                                     state.repoId(), chat.turnsForPersistence(), metrics, chat.services().now());
        chat.snack("Exported chat log:\n" + exported.markdownPath, std::chrono::seconds(8));
        return done();
    });
}

QFuture<void> AIChatHousekeeping::exportLibraryChats() {
    return queued(m_chat, [&chat = m_chat] {
        const std::optional<QString> projectId = chat.state().projectId();
        if (!projectId) {
            showError(chat, QStringLiteral("Pick a library first"));
            return done();
        }
        // The library export receives no turns and works from stored chats, so the open chat must
        // be saved first or its latest messages would be left out.
        chat.saveCurrentChat();
        const std::vector<AIChatExportResult> exported = AIChatExport::exportProjectChats(
            [&chat](const std::optional<QString>& repoId) { return chat.titleForRepo(repoId); }, *projectId,
            chat.projectNameFor(projectId).value_or(*projectId), chat.services().now);
        // An empty result is not a failure of the export: chats without turns are skipped, and
        // here none was left.
        if (exported.empty()) {
            showError(chat, QStringLiteral("No chats with messages in this library"));
        } else {
            chat.snack(QStringLiteral("Exported %1 chat(s) to chatlogs/").arg(exported.size()));
        }
        return done();
    });
}

void AIChatHousekeeping::openZarnikLinkSheet() {
    queued(m_chat, [&chat = m_chat] {
        chat.syncMeshProfile();
        chat.services().openZarnikLinkSheet(
            [open = QPointer<AIChatController>(&chat)] { return open ? open->meshProfile() : KessalJson::object(); });
        return done();
    });
}

void AIChatHousekeeping::openPlexLinkSheet() {
    queued(m_chat, [&chat = m_chat] {
        chat.services().openPlexLinkSheet();
        return done();
    });
}

QFuture<void> AIChatHousekeeping::openChatSettingsSheet() {
    return queued(m_chat, [&chat = m_chat] {
        return after<std::optional<AIChatSettings>>(
            chat, chat.services().settingsSheet(chat.state().settings), [&chat](std::optional<AIChatSettings> result) {
                if (!result) {
                    return done();
                }
                // The engine has to accept the settings before they are saved or put into the
                // state. A refusal therefore leaves the stored and the shown settings as they
                // were.
                if (result->applyTo(chat.engine()) < 0) {
                    showEngineError(chat);
                    return done();
                }
                result->save();
                chat.setSettings(*result);
                chat.snack(QStringLiteral("Inference settings saved for all chats"));
                return done();
            });
    });
}

void AIChatHousekeeping::onBackendChanged(AIInferenceBackend backend) {
    queued(m_chat, [&chat = m_chat, backend] {
        chat.mountModel(backend);
        return done();
    });
}

QFuture<void> AIChatHousekeeping::pickEmojiPersonaInChat() {
    return queued(m_chat, [&chat = m_chat] {
        return after<EmojiPersonaRef>(chat, chat.services().personaPicker(chat.state().emojiPersona),
                                      [&chat](EmojiPersonaRef picked) {
                                          // Picking the persona already in use ends here, which
                                          // avoids a needless save and mesh update.
                                          if (picked == chat.state().emojiPersona) {
                                              return done();
                                          }
                                          // The state is updated first because saving and syncing
                                          // take no persona argument and work from what the
                                          // controller holds. In another order they could store or
                                          // announce the previous persona.
                                          chat.setEmojiPersona(picked);
                                          chat.applyEmojiToEngine(picked);
                                          chat.saveCurrentChat();
                                          chat.syncMeshProfile();
                                          return done();
                                      });
    });
}
